/*
 * Checks how a run context judges and reports elapsed time. Each case makes a fresh fixture, and
 * at_elapsed hands a callback the start time that stands for a chosen number of milliseconds gone
 * by. The context is built from that start inside the callback, asked there, and its answers are
 * copied to outer variables that are compared afterwards. Captured console output and the recorded
 * events show what else the calls did.
 */
#include "problem/run_context.h"

#include <iostream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "output/elapsed_start.h"
#include "support/captured_output.h"

namespace polycover {

namespace {

using output_test::at_elapsed;
using test_support::CapturedOutput;

class RecordingReporter final : public Reporter {
public:
    void report(const SearchEvent& event) override { events.push_back(event); }
    std::vector<SearchEvent> events;
};

// A run context started at `start`, without result files.
struct RunFixture {
    SeedSequence seeds{1};
    RecordingReporter reporter;

    // The events end up in this fixture's reporter, so the fixture has to outlive the context. No
    // time limit is set here: a test either assigns one afterwards or gets the default.
    RunContext context(SteadyTime start) {
        return RunContext{.run = 1, .start = start, .max_cycles = std::nullopt, .seeds = seeds, .reporter = reporter};
    }
};

TEST(RunContext, TimeOutOnlyPastTheLimitInWholeMilliseconds) {
    // The limit itself still counts as in time: 3540000 ms is no time-out, 3540001 ms is. A limit
    // of 0 follows the same rule and does not mean unlimited.
    const std::vector<std::tuple<double, long long, bool>> cases{
        {3540000, 3540000, false}, {3540000, 3540001, true}, {3540000, 0, false}, {0, 0, false}, {0, 1, true},
        {60000, 60001, true},
    };
    for (const auto& [limit, ms, expected] : cases) {
        SCOPED_TRACE(std::to_string(limit) + " ms limit, " + std::to_string(ms) + " ms elapsed");
        RunFixture run;
        // Starting from the opposite answer makes the test fail if the callback never ran.
        bool result = !expected;
        at_elapsed(ms, [&, limit = limit](SteadyTime start) {
            CapturedOutput out(std::cout);
            RunContext context = run.context(start);
            context.time_limit_ms = limit;
            result = context.time_out();
            EXPECT_EQ(out.text(), "");
        });
        EXPECT_EQ(result, expected);
        EXPECT_TRUE(run.reporter.events.empty());
    }
}

// Without a limit of its own a run stops starting cycles a minute before
// its hour is up.
TEST(RunContext, DefaultLimitIsFiftyNineMinutes) {
    for (const auto& [ms, expected] : {std::pair{3540000LL, false}, std::pair{3540001LL, true}}) {
        RunFixture run;
        bool result = !expected;
        at_elapsed(ms, [&](SteadyTime start) { result = run.context(start).time_out(); });
        EXPECT_EQ(result, expected) << ms;
    }
}

// The elapsed time goes to the run's reporter as one event, not to the console.
TEST(RunContext, ReportTimeSendsOneEventAndReturnsTheSeconds) {
    const std::vector<std::pair<long long, double>> cases{{999, 0.999}, {59999, 59.999}, {7200000, 7200}};
    for (const auto& [ms, seconds] : cases) {
        SCOPED_TRACE(ms);
        RunFixture run;
        double reported = -1;
        double elapsed = -1;
        std::string console;
        at_elapsed(ms, [&](SteadyTime start) {
            // Keeps the count below at one event even if the callback is run more than once.
            run.reporter.events.clear();
            CapturedOutput out(std::cout);
            const RunContext context = run.context(start);
            reported = context.report_time();
            elapsed = context.elapsed_seconds();
            console = out.text();
        });
        EXPECT_EQ(reported, seconds);
        EXPECT_EQ(elapsed, seconds);
        ASSERT_EQ(run.reporter.events.size(), 1u);
        EXPECT_EQ(run.reporter.events[0].kind, SearchEvent::Kind::Elapsed);
        EXPECT_EQ(run.reporter.events[0].seconds, seconds);
        EXPECT_EQ(console, "");
    }
}

}  // namespace

}  // namespace polycover
