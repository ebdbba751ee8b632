/*
 * Loads a file whole into memory as text and turns the failures it detects into
 * UnreadableRegionFile. The type check comes before the open, and errno is cleared before the open
 * and before the read, so that each message gives the reason of its own step.
 */
#include "regionio/region_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace polycover {

void check_regular_file(const std::string& path, const std::string& kind) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // A missing path passes, so that the open that follows fails and reports the system's reason.
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw UnreadableRegionFile("cannot read " + kind + " " + path + ": it is not a regular file");
    }
}

void throw_unreadable(const std::string& path, const std::string& what, int error, const std::string& kind) {
    throw UnreadableRegionFile("cannot " + what + " " + kind + " " + path +
                               (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
}

std::string read_whole_file(const std::string& path, const std::string& kind) {
    check_regular_file(path, kind);
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) throw_unreadable(path, "open", errno, kind);
    std::ostringstream text;
    errno = 0;
    text << in.rdbuf();
    // An empty file sets a fail flag on `text` only, so it comes back as an empty string.
    if (in.bad()) throw_unreadable(path, "read", errno, kind);
    std::string content = text.str();
    // A UTF-8 byte-order mark is no part of the geometry.
    if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
    return content;
}

}  // namespace polycover
