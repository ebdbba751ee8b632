#include "search/local_optimization.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "certify/covering_certificate.h"
#include "problem/random_placement.h"
#include "search/initial_solution.h"
#include "search/lattice.h"
#include "search/radius_minimization.h"
#include "search/voronoi_iteration.h"
#include "search_fixture.h"

namespace polycover {

namespace {

using search_test::cell_vertex_radius;
using search_test::covers;
using search_test::SearchSetup;

const std::vector<Point> kQuarters{Point(0.25, 0.25), Point(0.75, 0.25), Point(0.75, 0.75), Point(0.25, 0.75)};

TEST(LocalOptimization, CoveringPlacementHasZeroPenalty) {
    SearchSetup setup("Square", true);
    const double r = 0.36;
    for (const auto& optimize : {local_optimization, local_optimization_for_reduction}) {
        const auto [points, fx] = optimize(setup.context, kQuarters, r);
        EXPECT_LT(fx, 1e-15);
        EXPECT_TRUE(covers(setup.region, points, r + 1e-7));
    }
}

TEST(LocalOptimization, LowersThePenaltyOfAPoorPlacement) {
    SearchSetup setup("Square", false);
    const double r = 0.36;
    const std::vector<Point> crowded{Point(0.4, 0.4), Point(0.6, 0.4), Point(0.6, 0.6), Point(0.4, 0.6)};
    for (const auto& optimize : {local_optimization, local_optimization_for_reduction}) {
        const auto [points, fx] = optimize(setup.context, crowded, r);
        ASSERT_EQ(points.size(), 4u);
        // The crowded placement misses each corner by about 0.21.
        EXPECT_LT(fx, 1e-3);
    }
}

// The penalty keeps the mode of the last stage, whose radius weight is
// 100 * sqrt(10)^(stages - 1).
int minimization_stages(const CoveragePenalty& penalty) {
    EXPECT_EQ(penalty.mode().radius, RadiusMode::last_entry);
    const double growths = std::log(penalty.mode().radius_weight / 100.0) / std::log(std::sqrt(10.0));
    return 1 + static_cast<int>(std::lround(growths));
}

TEST(SequentialRadiusMinimization, RunsTwoToTwentyStagesAndCanRaiseTheRadius) {
    SearchSetup setup("Square", false);
    // Started below the optimum, the radius variable must grow to about
    // sqrt(2)/4.
    const auto [points, r] = sequential_radius_minimization(setup.context, kQuarters, 0.3);
    EXPECT_GE(minimization_stages(setup.context.penalty), 2);
    EXPECT_LE(minimization_stages(setup.context.penalty), 20);
    EXPECT_GT(r, 0.3);
    EXPECT_LT(r, 0.37);
    ASSERT_EQ(points.size(), 4u);
}

TEST(SequentialRadiusMinimization, ShrinksAGenerousRadius) {
    SearchSetup setup("SquareHole", true);
    const auto [start, radius] = local_search(setup.context, random_placement(setup.region, 5, setup.seeds));
    const auto [points, r] = sequential_radius_minimization(setup.context, start, radius);
    EXPECT_LE(r, radius * (1 + 1e-6));
    EXPECT_GE(minimization_stages(setup.context.penalty), 2);
    EXPECT_LE(minimization_stages(setup.context.penalty), 20);
    // The minimization's radius need not cover, but the true covering radius
    // of its centres is close to it.
    EXPECT_LT(cell_vertex_radius(setup.region, points), 1.05 * r);
}

// From the lattice start of a large instance, a relaxation and the covering
// steps after it give a covering, by the independent certificate, below the
// start's radius.
TEST(RelaxedPlacement, LowersTheLatticeStartsRadius) {
    SearchSetup setup("Square", false);
    SeedSequence seeds(4);
    const Covering start = local_search(setup.context, covering_lattice_start(setup.context, 300, 20, seeds).centres);
    const RadiusEstimate relaxed = relaxed_placement(setup.context, start.centres, start.radius);
    const Covering polished = local_search(setup.context, relaxed.centres);
    EXPECT_LT(polished.radius, start.radius * (1 - 1e-4));
    EXPECT_LE(CoveringCertifier(setup.region).certify(polished.centres).radius, polished.radius * (1 + 1e-9));
}

TEST(InitialSolution, GivesAPlacementNearALocalOptimum) {
    SearchSetup setup("Square", false);
    const auto [points, r] = initial_solution(setup.context, 4, 3);
    ASSERT_EQ(setup.reporter.count(SearchEvent::Kind::InitialRadius), 1u);
    const SearchEvent& event = setup.reporter.events.back();
    ASSERT_EQ(event.kind, SearchEvent::Kind::InitialRadius);
    const double local_search_radius = event.radius;
    ASSERT_EQ(points.size(), 4u);
    EXPECT_GT(r, 0.3);
    // The reported radius is the local search's, a covering one, never below
    // the optimum.
    EXPECT_GE(local_search_radius, std::sqrt(2.0) / 4.0 - 1e-9);
    EXPECT_LT(cell_vertex_radius(setup.region, points), 1.1 * local_search_radius);
}

}  // namespace

}  // namespace polycover
