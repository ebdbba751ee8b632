/*
 * Checks the penalty on centres lying outside the region or inside a hole, starting from the
 * nearest-point routine. A charged centre p with nearest boundary point q costs |p - q|^2 and has
 * gradient 2 (p - q). boundary_threshold decides from the constraint flag and the radius how far
 * out a centre may be before it is charged, and the same threshold goes to both value and
 * gradient. Hand-worked cases come first, then finite differences on slanted edges.
 */
#include "penalty/boundary_term.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/segment.h"
#include "problem/region.h"

namespace polycover {

namespace {

TEST(CoordPointToLineSegment, FootOrNearerEnd) {
    struct Case {
        Point a, b, point, nearest;
    };
    // For (0, 2) against (0, 0)-(2, 2) the projection parameter is 4 / 8 = 0.5, giving (1, 1). A
    // parameter outside 0 to 1, such as -1.5 for (-3, 1), falls back to the nearer end.
    const std::vector<Case> cases{
        {{0, 0}, {2, 0}, {1, 5}, {1, 0}},
        {{0, 0}, {2, 0}, {-3, 1}, {0, 0}},
        {{0, 0}, {2, 0}, {5, -1}, {2, 0}},
        {{0, 0}, {2, 2}, {0, 2}, {1, 1}},
        {{3, 1}, {3, 1}, {0, 0}, {std::nan(""), std::nan("")}},
    };
    for (const Case& c : cases) {
        const Point q = nearest_point_on_segment(c.a, c.b, c.point);
        // NaN never compares equal, so the degenerate case needs its own check.
        if (std::isnan(c.nearest.x)) {
            EXPECT_TRUE(std::isnan(q.x)) << "a zero-length segment has no foot";
            continue;
        }
        EXPECT_DOUBLE_EQ(q.x, c.nearest.x);
        EXPECT_DOUBLE_EQ(q.y, c.nearest.y);
    }
}

// Centres in a square region with one hole; value and gradient of one centre.
TEST(BoundaryTerm, WorkedCentresOutsideTheRegion) {
    const Polygon square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const Polygon hole{{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    struct Case {
        const char* name;
        bool constraint;
        double radius;
        Point centre;
        double value;
        Point gradient;
    };
    // Without the constraint the cost jumps: 0.9 outside with radius 1 is free, while 1.1 outside
    // costs 1.1^2 = 1.21, not 0.1^2. From (5, 6) the nearest point is the corner (4, 4), so the
    // cost is 1 + 4 and the gradient (2, 4). In the hole the gradient points away from the nearest
    // edge, so descent leads back into the region.
    const std::vector<Case> cases{
        {"0.5 beyond a straight part, constrained", true, 1, {4.5, 2}, 0.25, {1.0, 0}},
        {"0.5 below the bottom edge", true, 1, {2, -0.5}, 0.25, {0, -1.0}},
        {"a hair outside is tolerated", true, 1, {4 + 1e-11, 2}, 0, {0, 0}},
        {"within R outside, unconstrained", false, 1, {4.9, 2}, 0, {0, 0}},
        {"beyond R outside costs the full square", false, 1, {5.1, 2}, 1.21, {2.2, 0}},
        {"outside a convex corner", true, 1, {5, 6}, 5, {2, 4}},
        {"inside the hole, nearest its left edge", true, 1, {1.5, 2}, 0.25, {1.0, 0}},
        {"in the region", true, 1, {0.5, 0.5}, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Region region(square, {hole}, c.constraint);
        const RegionBoundary boundary(region);
        const std::vector<Point> points{c.centre};
        const double threshold = boundary_threshold(region, c.radius);
        EXPECT_NEAR(boundary_value(boundary, points, threshold), c.value, 1e-12);
        double g[2] = {0, 0};
        add_boundary_gradient(boundary, points, threshold, g);
        // This is what tests the tolerated hair: its squared distance of 1e-22 would pass the
        // value check anyway, but a gradient of 2e-11 would fail here.
        EXPECT_NEAR(g[0], c.gradient.x, 1e-12);
        EXPECT_NEAR(g[1], c.gradient.y, 1e-12);
    }
}

// Both gradient forms (edge end and supporting line) must be the derivative of
// the squared distance, on slanted edges too.
TEST(BoundaryTerm, GradientMatchesCentralDifferences) {
    const Polygon pentagon{{0, 0}, {3, -0.5}, {4, 2}, {2, 4}, {-0.5, 2.5}};
    const Polygon hole{{1, 1}, {2.5, 0.8}, {2, 2.5}};
    struct Case {
        bool constraint;
        Point centre;
    };
    // The unconstrained centres lie well beyond the radius of 0.3, so a step of h cannot cross the
    // jump in the value at the threshold. (-0.7, -0.4) is nearest to the corner at the origin,
    // (1.5, -1.0) to the inside of an edge.
    const std::vector<Case> cases{
        {true, {1.5, -1.0}}, {true, {4.5, 0.5}}, {true, {3.5, 3.8}},  {true, {-1.5, 1.0}},  {true, {5.0, 2.5}},
        {true, {1.8, 1.4}},  {true, {1.3, 1.1}}, {false, {6.0, 2.0}}, {false, {1.9, -2.0}}, {true, {-0.7, -0.4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre.x << ", " << c.centre.y);
        const Region region(pentagon, {hole}, c.constraint);
        const RegionBoundary boundary(region);
        const double threshold = boundary_threshold(region, 0.3);
        // The first centre is in the region and costs nothing, which puts the tested centre's
        // gradient at g[2] and g[3].
        std::vector<Point> points{{0.5, 0.5}, c.centre};
        double g[4] = {0, 0, 0, 0};
        add_boundary_gradient(boundary, points, threshold, g);
        const double h = 1e-6;
        for (int k = 0; k < 2; ++k) {
            std::vector<Point> plus = points, minus = points;
            (k == 0 ? plus[1].x : plus[1].y) += h;
            (k == 0 ? minus[1].x : minus[1].y) -= h;
            const double fd =
                (boundary_value(boundary, plus, threshold) - boundary_value(boundary, minus, threshold)) / (2 * h);
            EXPECT_NEAR(g[2 + k], fd, 1e-6);
        }
        // Exact zeros: the outside centre must not spill into its neighbour's entries.
        EXPECT_EQ(g[0], 0);
        EXPECT_EQ(g[1], 0);
    }
}

}  // namespace

}  // namespace polycover
