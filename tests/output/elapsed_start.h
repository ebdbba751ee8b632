#pragma once

#include <chrono>

#include <gtest/gtest.h>

#include "output/clock.h"

namespace polycover {

namespace output_test {

// Calls call(start) with a start time such that the whole milliseconds
// elapsed at the call are exactly `ms`, without sleeping: the start lies
// ms + 0.5 ms in the past, and an attempt counts only if the call took under
// half a millisecond (a descheduled attempt is simply repeated).
template <class Call>
void at_elapsed(long long ms, Call call) {
    using namespace std::chrono;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const SteadyTime before = steady_clock::now();
        call(before - milliseconds(ms) - microseconds(500));
        if (steady_clock::now() - before < microseconds(500)) return;
    }
    FAIL() << "the clock never held still for half a millisecond";
}

}  // namespace output_test

}  // namespace polycover
