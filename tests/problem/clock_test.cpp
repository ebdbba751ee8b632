#include "problem/clock.h"

#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "problem/state.h"
#include "support/captured_output.h"
#include "support/problem_state.h"

namespace polycover {

namespace {

using test_support::CapturedOutput;
using Clock = std::chrono::steady_clock;

// Calls `call` with TIME_START set so that the whole milliseconds elapsed at
// the call are exactly `ms`, without sleeping: TIME_START lies ms + 0.5 ms in
// the past, and an attempt counts only if the call took under half a
// millisecond (a descheduled attempt is simply repeated).
template <class Call>
void at_elapsed(long long ms, Call call) {
    using namespace std::chrono;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const auto before = Clock::now();
        TIME_START = before - milliseconds(ms) - microseconds(500);
        call();
        if (Clock::now() - before < microseconds(500)) return;
    }
    FAIL() << "the clock never held still for half a millisecond";
}

struct PrintCase {
    long long ms;
    const char* console;
    double seconds;
};

TEST(PrintTime, ChoosesTheUnitAndReturnsSeconds) {
    test_support::ProblemStateGuard guard;
    const std::vector<PrintCase> cases{
        {0, "0 ms\n", 0},
        {999, "999 ms\n", 0.999},
        {1000, "1 s\n", 1},
        {59999, "59.999000000000002331 s\n", 59.999},
        {61000, "1.0166666666666666075 min\n", 61},
        {3599999, "59.99998333333333278 min\n", 3599.999},
        {7200000, "2 h\n", 7200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        std::string console;
        double seconds = -1;
        at_elapsed(c.ms, [&] {
            CapturedOutput out(std::cout);
            std::cout.precision(20);
            seconds = print_time();
            console = out.text();
        });
        EXPECT_EQ(console, c.console);
        EXPECT_EQ(seconds, c.seconds);
    }
}

TEST(TimeOut, TrueOnlyPastTheLimitInWholeMilliseconds) {
    test_support::ProblemStateGuard guard;
    const std::vector<std::tuple<double, long long, bool>> cases{
        {3540000, 3540000, false},
        {3540000, 3540001, true},
        {3540000, 0, false},
        {0, 0, false},
        {0, 1, true},
        {60000, 60001, true},
    };
    for (const auto& [limit, ms, expected] : cases) {
        SCOPED_TRACE(std::to_string(limit) + " ms limit, " + std::to_string(ms) + " ms elapsed");
        TIME_LIMIT = limit;
        bool result = !expected;
        at_elapsed(ms, [&] {
            CapturedOutput out(std::cout);
            result = time_out();
            EXPECT_EQ(out.text(), "");
        });
        EXPECT_EQ(result, expected);
    }
}

}  // namespace

}  // namespace polycover
