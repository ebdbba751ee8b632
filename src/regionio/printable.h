#pragma once

#include <cstdio>
#include <string>

namespace polycover {

// Text from a file as a message may show it: bytes that are not printable
// ASCII (a NUL, a byte-order mark, control characters) become \xNN, so that a
// message never carries raw bytes to a terminal or a log.
inline std::string printable(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
    }
    return shown;
}

}  // namespace polycover
