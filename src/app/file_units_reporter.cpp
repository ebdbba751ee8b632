/*
 * Rewrites the radius inside a console line from solver units to file units and leaves the text
 * around it as it was.
 */
#include "app/file_units_reporter.h"

#include <cstdlib>

#include "problem/console_text.h"

namespace polycover {

void FileUnitsReporter::line(const std::string& text) {
    if (mMap.scale == 1.0) return mInner.line(text);
    for (const char* label : {"R: ", "R = "}) {
        const std::size_t at = text.find(label);
        if (at == std::string::npos) continue;
        const std::size_t number = at + std::char_traits<char>::length(label);
        char* end = nullptr;
        const double radius = std::strtod(text.c_str() + number, &end);
        // No number follows this label, so the other label gets its turn; if neither fits, the
        // line passes unchanged.
        if (end == text.c_str() + number) continue;
        std::ostringstream out = console_stream();
        // `end` points just past the parsed number, so whatever followed it is kept.
        out << text.substr(0, number) << mMap.length_to_file(radius) << end;
        return mInner.line(out.str());
    }
    mInner.line(text);
}

}  // namespace polycover
