/*
 * Checks that elapsed time is reported in whole milliseconds, and in seconds derived from them,
 * using at_elapsed to supply start times without sleeping.
 */
#include "output/clock.h"

#include <vector>

#include <gtest/gtest.h>

#include "elapsed_start.h"

namespace polycover {

namespace {

using output_test::at_elapsed;

struct ElapsedCase {
    long long ms;
    double seconds;
};

TEST(Clock, ElapsedTimeInWholeMilliseconds) {
    const std::vector<ElapsedCase> cases{
        {0, 0}, {999, 0.999}, {1000, 1}, {59999, 59.999}, {61000, 61}, {3599999, 3599.999}, {7200000, 7200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        long long ms = -1;
        double seconds = -1;
        // The callback may run several times; each run overwrites both values, so the last attempt
        // counts.
        at_elapsed(c.ms, [&](SteadyTime start) {
            ms = elapsed_ms(start);
            seconds = elapsed_seconds(start);
        });
        EXPECT_EQ(ms, c.ms);
        EXPECT_EQ(seconds, c.seconds);
    }
}

}  // namespace

}  // namespace polycover
