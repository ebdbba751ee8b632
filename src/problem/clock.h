#pragma once

#include <chrono>
#include <string>

namespace polycover {

using SteadyTime = std::chrono::steady_clock::time_point;

// Whole milliseconds elapsed on the steady clock since `start` (truncated).
long long elapsed_ms(SteadyTime start);

// Seconds since `start`, from whole milliseconds.
double elapsed_seconds(SteadyTime start);

// A duration for the console, in the largest fitting unit: "ms" below 1 s,
// "s" below 1 min, "min" below 1 h, else "h", with 20 significant digits.
std::string format_duration(double seconds);

}  // namespace polycover
