/*
 * Tests how a run measures its time, without waiting for it to pass. at_elapsed hands each
 * callback a start time that makes the run appear a chosen number of milliseconds old, and the
 * callback builds a RunContext from it and asks for the time-out or the report. RunFixture holds
 * what the context works with and has to outlive it, since the reported lines are read from the
 * fixture afterwards.
 */
#include "problem/run_context.h"

#include <iostream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "elapsed_start.h"
#include "support/captured_output.h"

namespace polycover {

namespace {

using problem_test::at_elapsed;
using test_support::CapturedOutput;

// Keeps the reported lines in order, so a test can check both their text and their number.
class RecordingReporter final : public Reporter {
public:
    void line(const std::string& text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

// A run context started at `start`; nothing is written under its results
// directory.
struct RunFixture {
    SeedSequence seeds{1};
    ResultFiles files{"unused-results", "Square"};
    RecordingReporter reporter;

    RunContext context(SteadyTime start) {
        return RunContext{
            .run = 1, .start = start, .max_cycles = std::nullopt, .seeds = seeds, .files = files, .reporter = reporter};
    }
};

TEST(RunContext, TimeOutOnlyPastTheLimitInWholeMilliseconds) {
    const std::vector<std::tuple<double, long long, bool>> cases{
        {3540000, 3540000, false}, {3540000, 3540001, true}, {3540000, 0, false}, {0, 0, false}, {0, 1, true},
        {60000, 60001, true},
    };
    for (const auto& [limit, ms, expected] : cases) {
        SCOPED_TRACE(std::to_string(limit) + " ms limit, " + std::to_string(ms) + " ms elapsed");
        RunFixture run;
        // Starts as the wrong answer, so the test fails if the callback is never run.
        bool result = !expected;
        // The limit is copied by name because a structured binding cannot be captured directly
        // before C++20.
        at_elapsed(ms, [&, limit = limit](SteadyTime start) {
            CapturedOutput out(std::cout);
            RunContext context = run.context(start);
            // Replaces the default limit. Reaching the limit exactly is still in time: at 60000, a
            // run times out from 60001 ms on.
            context.time_limit_ms = limit;
            result = context.time_out();
            EXPECT_EQ(out.text(), "");
        });
        EXPECT_EQ(result, expected);
        EXPECT_TRUE(run.reporter.lines.empty());
    }
}

// Without a limit of its own a run stops starting cycles a minute before
// its hour is up.
TEST(RunContext, DefaultLimitIsFiftyNineMinutes) {
    // 59 minutes are 59 * 60000 = 3540000 ms, and the two cases sit on either side of that edge.
    for (const auto& [ms, expected] : {std::pair{3540000LL, false}, std::pair{3540001LL, true}}) {
        RunFixture run;
        bool result = !expected;
        at_elapsed(ms, [&](SteadyTime start) { result = run.context(start).time_out(); });
        EXPECT_EQ(result, expected) << ms;
    }
}

// The elapsed time goes to the run's reporter as one line, not to the console.
TEST(RunContext, ReportTimeSendsOneLineAndReturnsTheSeconds) {
    // The unit depends on the size: below a second the line is in milliseconds, and full hours are
    // shortened to "2 h". The long fraction is the binary value nearest to 59.999, printed to
    // twenty digits.
    const std::vector<std::tuple<long long, double, const char*>> cases{
        {999, 0.999, "999 ms"},
        {59999, 59.999, "59.999000000000002331 s"},
        {7200000, 7200, "2 h"},
    };
    for (const auto& [ms, seconds, line] : cases) {
        SCOPED_TRACE(ms);
        RunFixture run;
        double reported = -1;
        double elapsed = -1;
        std::string console;
        at_elapsed(ms, [&](SteadyTime start) {
            // Allows the callback to run again without leaving a second line behind.
            run.reporter.lines.clear();
            CapturedOutput out(std::cout);
            const RunContext context = run.context(start);
            reported = context.report_time();
            elapsed = context.elapsed_seconds();
            console = out.text();
        });
        EXPECT_EQ(reported, seconds);
        EXPECT_EQ(elapsed, seconds);
        // Exactly one line after both calls, so elapsed_seconds reports nothing itself.
        EXPECT_EQ(run.reporter.lines, std::vector<std::string>{line});
        EXPECT_EQ(console, "");
    }
}

}  // namespace

}  // namespace polycover
