/*
 * Checks that elapsed time is cut to whole milliseconds before it becomes seconds, and that a
 * duration is printed in ms, s, min or h by its size. at_elapsed supplies start times of a known
 * age, so no test sleeps.
 */
#include "problem/clock.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "elapsed_start.h"

namespace polycover {

namespace {

using problem_test::at_elapsed;

struct ElapsedCase {
    long long ms;
    double seconds;
    const char* console;
};

TEST(Clock, ElapsedTimeInWholeMillisecondsAndItsConsoleUnit) {
    const std::vector<ElapsedCase> cases{
        {0, 0, "0 ms"},
        {999, 0.999, "999 ms"},
        {1000, 1, "1 s"},
        {59999, 59.999, "59.999000000000002331 s"},
        {61000, 61, "1.0166666666666666075 min"},
        {3599999, 3599.999, "59.99998333333333278 min"},
        {7200000, 7200, "2 h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        long long ms = -1;
        double seconds = -1;
        // The start is ms + 0.5 ms old, so 999 must give 0.999 s and not 0.9995. The callback may
        // run more than once; each run overwrites both values, and the checks wait until
        // at_elapsed has returned.
        at_elapsed(c.ms, [&](SteadyTime start) {
            ms = elapsed_ms(start);
            seconds = elapsed_seconds(start);
        });
        EXPECT_EQ(ms, c.ms);
        EXPECT_EQ(seconds, c.seconds);
        EXPECT_EQ(format_duration(seconds), c.console);
    }
}

TEST(Clock, DurationsChangeUnitAtASecondAMinuteAndAnHour) {
    const std::vector<std::pair<double, const char*>> cases{
        {0.5, "500 ms"},   {0.99951171875, "999.51171875 ms"},
        {1, "1 s"},        {1.25, "1.25 s"},
        {60, "1 min"},     {90, "1.5 min"},
        {3600, "1 h"},     {5400, "1.5 h"},
        {360000, "100 h"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(format_duration(seconds), text) << seconds;
}

}  // namespace

}  // namespace polycover
