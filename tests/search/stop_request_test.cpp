// A raised stop request cuts every phase short, and what the phases hand
// back still covers: a run stopped at any moment closes with a true covering.

#include "problem/stop_request.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/result_files.h"
#include "penalty/decision_vector.h"
#include "problem/random_placement.h"
#include "search/basin_hopping.h"
#include "search/coverage.h"
#include "search/initial_solution.h"
#include "search/local_optimization.h"
#include "search/radius_minimization.h"
#include "search/run_schedule.h"
#include "search/voronoi_iteration.h"
#include "search_fixture.h"
#include "support/file_problems.h"
#include "support/files.h"

namespace polycover {

namespace {

using search_test::covers;
using search_test::SearchSetup;

// A search on a region whose context carries `stop`.
struct StoppableSearch {
    StoppableSearch(const std::string& name, bool constrained)
        : setup(name, constrained), context(setup.region, setup.seeds, setup.reporter, &stop) {}

    StopRequest stop;
    SearchSetup setup;
    SearchContext context;
};

double seconds_of(const std::function<void()>& act) {
    const auto start = std::chrono::steady_clock::now();
    act();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(StopRequest, RaisedOrPastItsDeadline) {
    StopRequest none;
    EXPECT_FALSE(none.requested());
    none.request();
    EXPECT_TRUE(none.requested());
    EXPECT_TRUE(none.raised());

    const StopRequest past(std::chrono::steady_clock::now() - std::chrono::milliseconds(1));
    EXPECT_TRUE(past.requested());
    EXPECT_FALSE(past.raised());
    const StopRequest future(std::chrono::steady_clock::now() + std::chrono::hours(1));
    EXPECT_FALSE(future.requested());

    // A caller's flag is read at every look, as request() would be.
    std::atomic<bool> flag{false};
    const StopRequest flagged(std::nullopt, &flag);
    EXPECT_FALSE(flagged.requested());
    flag = true;
    EXPECT_TRUE(flagged.requested());
    EXPECT_TRUE(flagged.raised());
}

// A stop requested before the call ends the Voronoi iteration, the radius
// minimisation and the initial solution before their first step: the first
// two hand back the centres they were given (any step would move them), and
// what the Voronoi iteration and the initial solution hand back covers at the
// radius it is measured at, which is what the schedule keeps.
TEST(StopRequest, PhasesGiveUpBeforeTheirFirstStep) {
    for (const char* region : {"Square", "SquareHole", "LShape"}) {
        for (const bool constrained : {false, true}) {
            SCOPED_TRACE(std::string(region) + (constrained ? " constrained" : " free"));
            StoppableSearch search(region, constrained);
            const std::vector<Point> start = random_placement(search.setup.region, 12, search.setup.seeds);
            search.stop.request();

            const Covering polished = local_search(search.context, start);
            EXPECT_EQ(polished.centres, start);
            ASSERT_TRUE(std::isfinite(polished.radius));
            EXPECT_TRUE(covers(search.setup.region, polished.centres, polished.radius));

            const RadiusEstimate shrunk = sequential_radius_minimization(search.context, start, 0.3);
            EXPECT_EQ(shrunk.centres, start);
            EXPECT_EQ(shrunk.radius, 0.3);

            // Counts on either side of the one that still takes random starts.
            for (const int n : {12, 150}) {
                const RadiusEstimate initial = initial_solution(search.context, n, 10);
                ASSERT_EQ(initial.centres.size(), static_cast<std::size_t>(n));
                const double radius = covering_radius(search.context, initial.centres);
                ASSERT_TRUE(std::isfinite(radius));
                EXPECT_TRUE(covers(search.setup.region, initial.centres, radius));
            }
        }
    }
}

// The penalty the search minimises answers from the search's stop request,
// so the optimizer ends at its start point at once.
TEST(StopRequest, PenaltyMinimisationsEndAtOnce) {
    StoppableSearch search("Square", true);
    EXPECT_FALSE(search.context.penalty.stop_requested());
    search.stop.request();
    EXPECT_TRUE(search.context.penalty.stop_requested());
    const std::vector<Point> start = random_placement(search.setup.region, 8, search.setup.seeds);
    const auto [placement, penalty] = local_optimization(search.context, start, 0.2);
    EXPECT_EQ(placement, start);
    EXPECT_EQ(penalty, exact_penalty(search.context.penalty, to_decision_vector(start), 0.2));
}

// Basin hopping at a radius no placement reaches would go on for a million
// rounds; under a stop it optimises once and returns.
TEST(StopRequest, BasinHoppingStartsNoRound) {
    StoppableSearch search("Square", true);
    int optimisations = 0;
    const HoppingScheme counting{[&](SearchContext& context, std::vector<Point> points, double r) {
                                     ++optimisations;
                                     return local_optimization(context, std::move(points), r);
                                 },
                                 0.5, 1.0, 0.3};
    const std::vector<Point> start = random_placement(search.setup.region, 6, search.setup.seeds);
    search.stop.request();
    basin_hopping(search.context, start, 0.01, 1000000, counting);
    EXPECT_EQ(optimisations, 1);
}

// A whole run stopped before its first cycle, and a run stopped by a
// deadline in the middle of its cycles, both end promptly with their run
// file renamed after the covering it holds.
TEST(StopRequest, RunClosesWithItsRunFileNamedAfterItsCovering) {
    for (const double budget_ms : {0.0, 300.0}) {
        SCOPED_TRACE(budget_ms);
        test_support::TempDir dir;
        const Region region = search_test::bundled_region("SquareHole", true);
        SeedSequence seeds(5);
        const ResultFiles files(dir.path().string(), "SquareHole", {}, test_support::fail_on_file_problem());
        search_test::RecordingReporter reporter;
        const auto start = std::chrono::steady_clock::now();
        const StopRequest stop(start + std::chrono::microseconds(static_cast<long long>(budget_ms * 1000)));
        RunContext run{.run = 0,
                       .start = start,
                       .max_cycles = std::nullopt,
                       .seeds = seeds,
                       .files = &files,
                       .reporter = reporter,
                       .stop = &stop};
        Covering result;
        const double seconds = seconds_of([&] { result = solve_run(region, run, 25); });
        EXPECT_LT(seconds, budget_ms / 1000 + 0.5);
        EXPECT_TRUE(covers(region, result.centres, result.radius));
        EXPECT_EQ(run.progress.final_file, final_run_file_path(files.run_file_path(25, 0), result.radius));
        EXPECT_TRUE(std::filesystem::exists(run.progress.final_file));
        if (budget_ms == 0.0) {
            EXPECT_EQ(run.progress.cycles, 0);
        }
    }
}

}  // namespace

}  // namespace polycover
