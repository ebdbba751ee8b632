/*
 * Measures elapsed time on a monotonic clock, so wall-clock adjustments cannot distort it.
 */
#include "output/clock.h"

namespace polycover {

long long elapsed_ms(SteadyTime start) {
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

// Resolution is 0.001: 1234.9 ms truncates to 1234, giving 1.234.
double elapsed_seconds(SteadyTime start) { return static_cast<double>(elapsed_ms(start)) / 1000.0; }

}  // namespace polycover
