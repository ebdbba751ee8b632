// Two searches in one process share nothing: run side by side in two threads
// they give exactly what they give one after the other.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "output/result_files.h"
#include "problem/random.h"
#include "problem/region.h"
#include "problem/reporter.h"
#include "problem/run_context.h"
#include "regionio/tagged_reader.h"
#include "search/run_schedule.h"
#include "support/file_problems.h"
#include "support/files.h"

namespace polycover {

namespace {

using test_support::TempDir;

struct Instance {
    std::string region;
    int n;
    bool constrained;
};

Covering solve(const Instance& instance, const std::string& results) {
    const Region region =
        read_region_file(region_file_path(POLYCOVER_DATA_DIR, instance.region), instance.constrained).region;
    SeedSequence seeds(11);
    const ResultFiles files(results, instance.region, {}, test_support::fail_on_file_problem());
    SilentReporter reporter;
    RunContext run{0, std::chrono::steady_clock::now(), 1e12, 1, seeds, &files, {}, reporter};
    // One cycle after the initial solution runs every phase of a search.
    return solve_run(region, run, instance.n);
}

void expect_same(const Covering& a, const Covering& b) {
    EXPECT_EQ(a.radius, b.radius);
    ASSERT_EQ(a.centres.size(), b.centres.size());
    for (std::size_t i = 0; i < a.centres.size(); ++i) EXPECT_EQ(a.centres[i], b.centres[i]) << "centre " << i;
}

TEST(ParallelSearches, TwoThreadsGiveTheSequentialResults) {
    const Instance first{"SquareHole", 4, true};
    const Instance second{"LShape", 5, false};
    TempDir dir;
    const Covering first_alone = solve(first, dir / "sequential");
    const Covering second_alone = solve(second, dir / "sequential");

    Covering first_parallel, second_parallel;
    std::thread a([&] { first_parallel = solve(first, dir / "parallel-a"); });
    std::thread b([&] { second_parallel = solve(second, dir / "parallel-b"); });
    a.join();
    b.join();

    expect_same(first_parallel, first_alone);
    expect_same(second_parallel, second_alone);
}

}  // namespace

}  // namespace polycover
