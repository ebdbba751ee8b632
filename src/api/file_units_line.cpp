/*
 * Rewrites a radius found in a console line into the file's units and keeps the text on both sides
 * of it.
 */
#include "api/file_units_line.h"

#include <cstdlib>

#include "problem/console_text.h"

namespace polycover {

std::string line_in_file_units(const std::string& text, const CoordinateMap& map) {
    if (map.scale == 1.0) return text;
    for (const char* label : {"R: ", "R = "}) {
        const std::size_t at = text.find(label);
        if (at == std::string::npos) continue;
        const std::size_t number = at + std::char_traits<char>::length(label);
        char* end = nullptr;
        const double radius = std::strtod(text.c_str() + number, &end);
        // strtod leaves `end` at its starting position when no number follows the label, so the
        // next label gets its turn.
        if (end == text.c_str() + number) continue;
        std::ostringstream out = console_stream();
        out << text.substr(0, number) << map.length_to_file(radius) << end;
        return out.str();
    }
    return text;
}

}  // namespace polycover
