// The circle searches run in buffers kept from one call to the next, as the
// Voronoi iteration runs them cell after cell: a call must not see what an
// earlier one left behind.
#include "circles/covering_circles.h"

#include <optional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "circles/convex_hull.h"
#include "circles/covering_circle.h"
#include "circles/segment_search.h"
#include "oracles.h"
#include "region_cells.h"

namespace polycover {

namespace {

void expect_same_circle(const std::optional<Circle>& actual, const std::optional<Circle>& expected) {
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (!actual) return;
    EXPECT_EQ(actual->center, expected->center);
    EXPECT_EQ(actual->radius, expected->radius);
}

// Cells of every test region, interleaved and of varying size, through one
// object: bit for bit what a fresh search gives for each. The cells straddle
// notches and holes, so the constrained searches go on to the boundary
// edges and along them.
TEST(CoveringCircles, ReusedBuffersGiveWhatFreshSearchesGive) {
    const std::vector<circles_test::NamedRegion> regions = circles_test::test_regions();
    std::mt19937_64 rng(41);
    std::vector<RegionBoundary> boundaries;
    for (const auto& named : regions) boundaries.emplace_back(named.region);
    CoveringCircles circles;
    for (int k = 0; k < 1200; ++k) {
        const RegionBoundary& boundary = boundaries[k % regions.size()];
        const std::vector<Point> cell = circles_test::cell_in_region(rng, boundary.region());
        SCOPED_TRACE(k);
        expect_same_circle(circles.minimum(cell), minimum_covering_circle(cell));
        expect_same_circle(circles.constrained(cell, boundary), constrained_covering_circle(cell, boundary));
        if (HasFailure()) break;
    }
}

// The hull and the segment search on their own, with large inputs between
// small ones; the segment search also against its oracle.
TEST(CoveringCircles, HullAndSegmentSearchBuffersCarryNothingOver) {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> u(-5, 5);
    ConvexHull hull;
    SegmentSearchBuffers buffers;
    for (int k = 0; k < 400; ++k) {
        const int n = k % 3 == 0 ? 60 : 1 + k % 7;
        std::vector<Point> points;
        for (int i = 0; i < n; ++i) points.emplace_back(u(rng), u(rng));
        const Point a(u(rng), u(rng));
        const Point b(u(rng), u(rng));
        SCOPED_TRACE(k);
        EXPECT_EQ(hull.of(points), convex_hull(points));
        const Circle reused = best_centre_on_segment(a, b, points, buffers);
        const Circle fresh = best_centre_on_segment(a, b, points);
        EXPECT_EQ(reused.center, fresh.center);
        EXPECT_EQ(reused.radius, fresh.radius);
        const circles_test::Circle expected = circles_test::segment_minimax(a, b, points);
        EXPECT_NEAR(reused.radius, expected.radius, 1e-9 * expected.radius);
        if (HasFailure()) break;
    }
}

}  // namespace

}  // namespace polycover
