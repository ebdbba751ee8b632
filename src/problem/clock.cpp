/*
 * Times work on the steady clock and prints durations readably; seconds are derived from the
 * truncated millisecond count, so they advance in steps of 0.001.
 */
#include "problem/clock.h"

#include <sstream>

#include "problem/console_text.h"

namespace polycover {

long long elapsed_ms(SteadyTime start) {
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

double elapsed_seconds(SteadyTime start) { return static_cast<double>(elapsed_ms(start)) / 1000.0; }

std::string format_duration(double seconds) {
    std::ostringstream out = console_stream();
    // The upper bounds are exclusive: 60 prints as "1 min", 90 as "1.5 min".
    if (seconds < 1) {
        out << seconds * 1000 << " ms";
    } else if (seconds < 60) {
        out << seconds << " s";
    } else if (seconds < 3600) {
        out << seconds / 60 << " min";
    } else {
        out << seconds / 3600 << " h";
    }
    return out.str();
}

}  // namespace polycover
