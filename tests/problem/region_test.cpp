/*
 * Checks polygon clean-up, point containment and nearest-boundary queries against hand-worked
 * figures, then compares distances for random outside points with a slower search. The fixed cases
 * share an L-shaped border with two overlapping holes, so the order of the holes decides which
 * ring answers for a point inside both. The free functions at the end reach the same distance by
 * numeric search along each edge, without calling the region code they are used to judge.
 */
#include "problem/region.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace polycover {

namespace {

TEST(RedundantVertices, RepeatsAndStraightMiddleVerticesGoCornersAndTurnsBackStay) {
    // Each pair is an input ring and the exact ring expected, so start and order count: dropping
    // the first vertex makes the second one the new start. In the turning-back ring, (3, 3), (1,
    // 1) and (2, 2) share a line with (0, 0), yet none lies between its two neighbours, so all
    // stay.
    const std::vector<std::pair<Polygon, Polygon>> cases{
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {{{0, 0}, {0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {{{0, 0}, {0.25, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        // The first vertex is the straight one between the last and the second.
        {{{0.5, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {{1, 0}, {1, 1}, {0, 1}, {0, 0}}},
        {{{0, 0}, {3, 3}, {1, 1}, {2, 2}, {0, 3}}, {{0, 0}, {3, 3}, {1, 1}, {2, 2}, {0, 3}}},
        // Collinear only up to rounding.
        {{{0, 0}, {0.1, 0.3}, {0.3, 0.9}, {0, 1}}, {{0, 0}, {0.1, 0.3}, {0.3, 0.9}, {0, 1}}},
        {{{1e9, 1e9}, {1e9 + 1e-7, 1e9}, {1e9 + 2e-7, 1e9}, {1e9, 1e9 + 1}},
         {{1e9, 1e9}, {1e9 + 2e-7, 1e9}, {1e9, 1e9 + 1}}},
        {{{2, 2}, {2, 2}, {2, 2}}, {{2, 2}}},
        {{}, {}},
    };
    for (const auto& [ring, expected] : cases) {
        SCOPED_TRACE(::testing::PrintToString(ring.size()));
        EXPECT_EQ(without_redundant_vertices(ring), expected);
    }
}

// With x0 < x1 and y0 < y1 the corners run counterclockwise from the lower left. The edge ends
// expected below rely on this order: the top edge of the first hole runs from (3, 3) to (1, 3).
Polygon rectangle(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// An L (the square 6 .. 10 by 6 .. 10 is missing) with two overlapping
// holes, the first listed first.
const Polygon kL{{0, 0}, {10, 0}, {10, 6}, {6, 6}, {6, 10}, {0, 10}};
const Polygon kFirstHole = rectangle(1, 1, 3, 3);
const Polygon kSecondHole = rectangle(2, 2, 5, 4);

Region l_region() { return Region(kL, {kFirstHole, kSecondHole}, false); }

TEST(Region, ContainmentAndTheBoundaryCrossed) {
    // The cases hold addresses of rings inside this object, so the queries must go to this same
    // region and not to a second one from l_region().
    const Region region = l_region();
    struct Case {
        const char* name;
        Point p;
        const Polygon* crossed;
    };
    const std::vector<Case> cases{
        {"inside", {5, 5}, nullptr},
        {"inside, right of both holes", {8, 2}, nullptr},
        {"in the L's missing square", {8, 8}, &region.border()},
        {"left of the border", {-1, 5}, &region.border()},
        {"far below", {5, -100}, &region.border()},
        {"in the first hole only", {1.5, 1.5}, &region.holes()[0]},
        {"in the second hole only", {4, 3.5}, &region.holes()[1]},
        {"in both holes: the first one counts", {2.5, 2.5}, &region.holes()[0]},
        // The band rules of point-in-polygon: the right edge is inside, the left outside.
        {"on the border's right edge", {10, 3}, nullptr},
        {"on the border's left edge", {0, 3}, &region.border()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares addresses, so a ring with equal vertices stored elsewhere would not pass.
        EXPECT_EQ(region.crossed_boundary(c.p), c.crossed);
        EXPECT_EQ(region.contains(c.p), c.crossed == nullptr);
    }
}

void expect_near(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
}

TEST(Region, NearestPointOfTheBoundaryCrossed) {
    const Region region = l_region();
    struct Case {
        const char* name;
        Point p;
        Point nearest;
        double distance;
        // Ends of the nearest edge in ring order. From (-3, -4) the corner (0, 0) is nearest on
        // two edges at distance 5, and the one listed first in the border is expected.
        Point edge_start, edge_end;
    };
    const std::vector<Case> cases{
        {"right of the border", {12, 3}, {10, 3}, 2, {10, 0}, {10, 6}},
        {"beyond a corner", {-3, -4}, {0, 0}, 5, {0, 0}, {10, 0}},
        {"in the missing square, nearer its lower edge", {8, 6.5}, {8, 6}, 0.5, {10, 6}, {6, 6}},
        {"in the missing square, nearer its left edge", {6.5, 9}, {6, 9}, 0.5, {6, 6}, {6, 10}},
        {"in the second hole", {4.5, 3}, {5, 3}, 0.5, {5, 2}, {5, 4}},
        // The second hole's edge x = 2 is nearer (0.2), but the first hole holds the point.
        {"in both holes: the first hole's edge, not the nearer one", {2.2, 2.6}, {2.2, 3}, 0.4, {3, 3}, {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<EdgePoint> nearest = region.nearest_boundary_point(c.p);
        // Stops the test here if there is no result, since the lines below dereference it.
        ASSERT_TRUE(nearest);
        expect_near(nearest->point, c.nearest);
        EXPECT_NEAR(nearest->distance, c.distance, 1e-12);
        // The edge ends are input vertices and must match exactly, while the nearest point is
        // computed and gets a tolerance.
        EXPECT_EQ(nearest->start, c.edge_start);
        EXPECT_EQ(nearest->end, c.edge_end);
        expect_near(region.projection(c.p), c.nearest);
        EXPECT_NEAR(region.distance(c.p), c.distance, 1e-12);
    }
    // Contained points cross no boundary, so they project onto themselves at distance exactly 0,
    // even (0.5, 9.5), which lies only 0.5 from two border edges.
    for (const Point p : {Point(5, 5), Point(8, 2), Point(0.5, 9.5)}) {
        EXPECT_FALSE(region.nearest_boundary_point(p));
        EXPECT_EQ(region.projection(p), p);
        EXPECT_EQ(region.distance(p), 0);
    }
}

// Distance from p to segment ab by ternary search along it: the distance
// is a convex function of the position on the segment.
double searched_distance(Point a, Point b, Point p) {
    auto gap = [&](double t) { return std::hypot(a.x + t * (b.x - a.x) - p.x, a.y + t * (b.y - a.y) - p.y); };
    double lo = 0, hi = 1;
    // Each step keeps two thirds of the interval, so 200 steps shrink it by about 6e-36, far below
    // what a double can resolve.
    for (int step = 0; step < 200; ++step) {
        const double m1 = lo + (hi - lo) / 3;
        const double m2 = hi - (hi - lo) / 3;
        // By convexity the minimum cannot lie beyond m2 when the gap at m1 is smaller. On a tie it
        // lies between the two, so dropping the part below m1 is still right.
        if (gap(m1) < gap(m2)) {
            hi = m2;
        } else {
            lo = m1;
        }
    }
    return gap((lo + hi) / 2);
}

double searched_distance(const Polygon& polygon, Point p) {
    double best = INFINITY;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        // The modulo joins the last vertex back to the first, closing the ring.
        best = std::min(best, searched_distance(polygon[i], polygon[(i + 1) % polygon.size()], p));
    }
    return best;
}

// Points outside a slanted non-convex border: the distance is what a search
// along every edge finds, and the projection lies on the border.
TEST(Region, ProjectionMatchesASearchAlongTheEdges) {
    const Polygon border{{0, 0}, {7, 1}, {9, 8}, {5, 4.5}, {1, 9}};
    const Region region(border, {}, false);
    std::mt19937_64 rng(31);
    // The draws reach 3 units past the border's 0 .. 9 extent on every side, so points land beyond
    // edges and corners alike.
    std::uniform_real_distribution<double> u(-3, 12);
    int outside = 0;
    for (int i = 0; i < 300; ++i) {
        const Point p(u(rng), u(rng));
        // Inside points have distance 0 by definition, whereas the search would return their gap
        // to the border.
        if (region.contains(p)) continue;
        ++outside;
        const double expected = searched_distance(border, p);
        EXPECT_NEAR(region.distance(p), expected, 1e-9) << p.x << " " << p.y;
        EXPECT_NEAR(searched_distance(border, region.projection(p)), 0, 1e-9) << p.x << " " << p.y;
    }
    // Guards against a loop that skips nearly everything. The border covers 44 of the 225 square
    // units drawn from, so about 241 of the 300 points should be outside.
    EXPECT_GT(outside, 100);
}

}  // namespace

}  // namespace polycover
