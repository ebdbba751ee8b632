#pragma once

#include <sstream>
#include <string>

namespace polycover {

// Numbers on the console carry 20 significant digits, enough to tell apart
// radii that the result files (15 digits) show as equal.
constexpr int kConsoleDigits = 20;

// A stream for one console line, set to the console's precision.
inline std::ostringstream console_stream() {
    std::ostringstream out;
    out.precision(kConsoleDigits);
    return out;
}

}  // namespace polycover
