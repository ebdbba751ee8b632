#pragma once

#include <chrono>

namespace polycover {

using SteadyTime = std::chrono::steady_clock::time_point;

// Whole milliseconds elapsed on the steady clock since `start` (truncated).
long long elapsed_ms(SteadyTime start);

// Seconds since `start`, from whole milliseconds.
double elapsed_seconds(SteadyTime start);

}  // namespace polycover
