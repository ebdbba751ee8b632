#include "search/refinement.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "certify/covering_certificate.h"
#include "output/written_numbers.h"
#include "search/run_schedule.h"
#include "search_fixture.h"
#include "support/coverage_oracle.h"
#include "support/files.h"

namespace polycover {

namespace {

const double kSquareFour = std::sqrt(2.0) / 4;
const double kSquareFive = 0.32616058400398728086;
const std::function<bool()> kNoStop = [] { return false; };

std::vector<Point> jittered(std::vector<Point> points, double size, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> jitter(-size, size);
    for (Point& p : points) p += Point(jitter(random), jitter(random));
    return points;
}

// Near-optimal placements driven to the exact optimum, checked by the
// brute-force oracle: the quarter centres of the square, and the square's
// five-circle covering as a seeded search leaves it (about 2e-8 above).
TEST(RefinePlacement, ReachesTheExactOptimumFromNearby) {
    const Region square = search_test::bundled_region("Square", false);
    const std::vector<Point> quarters{{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
    const std::vector<Point> five{{0.745115111550095, 0.500007702348697},
                                  {0.209479236907812, 0.249998346537971},
                                  {0.209475306462569, 0.749998360106715},
                                  {0.709479314301193, 0.148251054237168},
                                  {0.709475342242473, 0.851756566459922}};
    const struct {
        std::vector<Point> start;
        double optimum;
    } cases[] = {
        {jittered(quarters, 1e-3, 1), kSquareFour}, {jittered(quarters, 1e-6, 2), kSquareFour}, {five, kSquareFive}};
    for (const auto& c : cases) {
        const std::optional<Covering> refined = refine_placement(square, c.start, kNoStop);
        ASSERT_TRUE(refined);
        EXPECT_NEAR(refined->radius, c.optimum, 1e-13 * c.optimum);
        const auto truth = test_support::brute_force_covering_radius(square.border(), {}, refined->centres);
        EXPECT_LE(truth.radius, refined->radius);
        EXPECT_NEAR(truth.radius, c.optimum, 1e-13 * c.optimum);
    }
}

// Under the constraint every step keeps the centres in the region; the exact
// optimum cannot be beaten, so nothing comes back for it.
TEST(RefinePlacement, KeepsCentresInTheRegionAndOffersNothingAtTheOptimum) {
    const Region square = search_test::bundled_region("Square", true);
    const std::vector<Point> quarters{{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
    const std::optional<Covering> refined = refine_placement(square, jittered(quarters, 1e-4, 3), kNoStop);
    ASSERT_TRUE(refined);
    for (const Point& p : refined->centres) EXPECT_TRUE(square.contains(p));
    EXPECT_NEAR(refined->radius, kSquareFour, 1e-13);
    EXPECT_FALSE(refine_placement(square, refined->centres, kNoStop));
}

// A stop asked before the first step leaves the start as it is; one asked
// after k steps ends the refinement there with a covering it certified,
// better than the start and no better than the one the whole refinement
// reaches. The steps are counted by the questions asked.
TEST(RefinePlacement, AStopEndsItBetweenStepsWithTheBestCertifiedSoFar) {
    const Region square = search_test::bundled_region("Square", false);
    const std::vector<Point> quarters{{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
    const std::vector<Point> start = jittered(quarters, 1e-2, 4);
    const double start_radius = test_support::brute_force_covering_radius(square.border(), {}, start).radius;
    EXPECT_FALSE(refine_placement(square, start, [] { return true; }));

    int asked = 0;
    const auto count_steps = [&] {
        ++asked;
        return false;
    };
    const std::optional<Covering> whole = refine_placement(square, start, count_steps);
    ASSERT_TRUE(whole);
    const int whole_steps = asked;
    ASSERT_GT(whole_steps, 3);
    for (const int allowed : {1, 3}) {
        SCOPED_TRACE(allowed);
        int steps = 0;
        const std::optional<Covering> cut = refine_placement(square, start, [&] { return ++steps > allowed; });
        EXPECT_EQ(steps, allowed + 1) << "asked once more, then no further step";
        if (!cut) continue;
        const auto truth = test_support::brute_force_covering_radius(square.border(), {}, cut->centres);
        EXPECT_LE(truth.radius, cut->radius);
        EXPECT_LT(cut->radius, start_radius);
        EXPECT_GE(cut->radius, whole->radius);
    }
}

// A placement of more centres than a step moves (a jittered lattice of 272)
// still comes out, under the constraint, with every centre in the region
// and a smaller radius that the brute-force oracle confirms.
TEST(RefinePlacement, RefinesMoreCentresThanAStepMoves) {
    std::vector<Point> lattice;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 17; ++column) {
            lattice.emplace_back((column + (row % 2 == 0 ? 0.3 : 0.7)) / 17, (row + 0.5) / 16);
        }
    }
    const std::vector<Point> start = jittered(lattice, 0.005, 5);
    const Region square = search_test::bundled_region("Square", true);
    const double start_radius = CoveringCertifier(square).certify(start).radius;
    int steps = 0;
    const std::optional<Covering> refined = refine_placement(square, start, [&steps] { return ++steps > 20; });
    ASSERT_TRUE(refined);
    const auto truth = test_support::brute_force_covering_radius(square.border(), {}, refined->centres);
    EXPECT_LE(truth.radius, refined->radius);
    EXPECT_LT(refined->radius, start_radius * (1 - 1e-3));
    for (const Point& p : refined->centres) EXPECT_TRUE(square.contains(p));
}

// A seeded, one-cycle run of the real phases writes the exact radius of four
// circles on the square, to the file's digits.
TEST(RefinePlacement, SeededShortRunReachesTheSquaresFourCircleOptimum) {
    const Region square = search_test::bundled_region("Square", false);
    search_test::OneCycleRun run("Square", 7);
    const Covering result = solve_run(square, run.context, 4);
    EXPECT_GE(result.radius, kSquareFour);
    EXPECT_NEAR(result.radius, kSquareFour, 1e-12 * kSquareFour);
}

}  // namespace

}  // namespace polycover
