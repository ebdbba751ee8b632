#include "search/local_optimization.h"

#include <gtest/gtest.h>

#include <cmath>

#include "search/initial_solution.h"
#include "search/sumt.h"
#include "search/voronoi_iteration.h"
#include "search_fixture.h"

namespace polycover {

namespace {

const std::vector<Point> kQuarters{Point(0.25, 0.25), Point(0.75, 0.25), Point(0.75, 0.75), Point(0.25, 0.75)};

TEST(LocalOptimization, CoveringPlacementHasZeroPenalty) {
    RegionScope scope("Square", true);
    R = 0.36;
    for (const auto& optimize : {local_optimization, local_optimization_h}) {
        const auto [points, fx] = optimize(kQuarters);
        EXPECT_LT(fx, 1e-15);
        EXPECT_TRUE(covers(points, R + 1e-7));
    }
}

TEST(LocalOptimization, LowersThePenaltyOfAPoorPlacement) {
    RegionScope scope("Square", false);
    R = 0.36;
    const std::vector<Point> crowded{Point(0.4, 0.4), Point(0.6, 0.4), Point(0.6, 0.6), Point(0.4, 0.6)};
    for (const auto& optimize : {local_optimization, local_optimization_h}) {
        const auto [points, fx] = optimize(crowded);
        ASSERT_EQ(points.size(), 4u);
        // The crowded placement misses each corner by about 0.21.
        EXPECT_LT(fx, 1e-3);
    }
}

// penalty_index after SUMT is 100 * sqrt(10)^stages.
int sumt_stages() {
    return static_cast<int>(std::lround(std::log(penalty_index / 100.0) / std::log(std::sqrt(10.0))));
}

TEST(SUMT, RunsTwoToTwentyStagesAndCanRaiseTheRadius) {
    RegionScope scope("Square", false);
    // The local squares scale with R, so R is the start radius as in every
    // caller. Started below the optimum, the radius variable must grow to
    // about sqrt(2)/4.
    R = 0.3;
    const auto [points, r] = SUMT(kQuarters, 0.3, 4);
    EXPECT_GE(sumt_stages(), 2);
    EXPECT_LE(sumt_stages(), 20);
    EXPECT_GT(r, 0.3);
    EXPECT_LT(r, 0.37);
    EXPECT_EQ(R, 0.3);
    ASSERT_EQ(points.size(), 4u);
}

TEST(SUMT, ShrinksAGenerousRadius) {
    RegionScope scope("SquareHole", true);
    auto [start, radius] = local_search(generate_points(5));
    R = radius;
    const auto [points, r] = SUMT(start, radius, 5);
    EXPECT_LE(r, radius * (1 + 1e-6));
    EXPECT_GE(sumt_stages(), 2);
    EXPECT_LE(sumt_stages(), 20);
    // SUMT's radius need not cover, but the true covering radius of its
    // centres is close to it.
    EXPECT_LT(cell_vertex_radius(points), 1.05 * r);
}

TEST(InitialSolution, GivesAPlacementNearALocalOptimum) {
    RegionScope scope("Square", false);
    testing::internal::CaptureStdout();
    const auto [points, r] = initial_solution(4, 3);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("initial R = "), std::string::npos);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_GT(r, 0.3);
    // R is the local-search radius, never below the optimum.
    EXPECT_GE(R, std::sqrt(2.0) / 4.0 - 1e-9);
    EXPECT_LT(cell_vertex_radius(points), 1.1 * R);
}

}  // namespace

}  // namespace polycover
