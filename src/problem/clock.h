#pragma once

namespace polycover {

// Whole milliseconds elapsed on the steady clock since TIME_START (truncated).
long long elapsed_ms();

// Seconds since TIME_START (from whole milliseconds). Also prints them on
// stdout in the largest fitting unit: "ms" below 1 s, "s" below 1 min, "min"
// below 1 h, else "h", with the console's current precision.
double print_time();

// True once more than TIME_LIMIT milliseconds have elapsed since TIME_START:
// the run then starts no new search cycle. Prints nothing.
bool time_out();

}  // namespace polycover
