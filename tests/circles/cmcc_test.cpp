/*
 * Checks the convex hull and the constrained covering centre of point sets, on hand-worked cases
 * and on seeded random ones. MCC gives the free centre; CMCC must return it unchanged when it is
 * admissible, and otherwise the best point on the outline the centre has crossed. The random tests
 * work out which outline that is, take the least covering radius edge by edge with the helpers
 * from oracles.h, and compare it with what CMCC reports.
 */
#include "circles/cmcc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circles/mcc.h"
#include "oracles.h"

namespace polycover {

namespace {

using circles_test::covering_radius;
using circles_test::distance_to_segment;
using circles_test::segment_minimax;

// Positive when o, a, b turn left, zero when they are collinear; the hull checks rely on this
// sign.
double cross(const Point& o, const Point& a, const Point& b) { return (a - o).getDet(b - o); }

TEST(ConvexHull, SmallAndCollinearSets) {
    struct Case {
        const char* name;
        std::vector<Point> points;
        std::vector<Point> hull;
    };
    const std::vector<Case> cases{
        {"three points come back as given", {{2, 2}, {0, 0}, {1, 5}}, {{2, 2}, {0, 0}, {1, 5}}},
        {"duplicates among three are kept", {{1, 1}, {1, 1}, {0, 0}}, {{1, 1}, {1, 1}, {0, 0}}},
        {"empty", {}, {}},
        {"collinear points keep the two extremes", {{2, 2}, {0, 0}, {3, 3}, {1, 1}, {-1, -1}}, {{-1, -1}, {3, 3}}},
        {"square with interior and edge points, counter-clockwise from the lowest x",
         {{1, 1}, {0.5, 0.5}, {0, 1}, {1, 0}, {0.5, 0}, {0, 0}, {1, 1}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"four identical points", {{3, 4}, {3, 4}, {3, 4}, {3, 4}}, {{3, 4}, {3, 4}}},
    };
    // Compares order as well as membership, so the hull's starting point and direction are fixed
    // too.
    for (const Case& c : cases) EXPECT_EQ(CMCC::convexhull(c.points), c.hull) << c.name;
}

// The hull is a strictly convex counter-clockwise polygon through input points
// that contains every input point, starting at the lexicographically smallest.
TEST(ConvexHull, IsStrictlyConvexAndContainsAllPoints) {
    std::mt19937_64 rng(11);
    for (const circles_test::Family family : circles_test::kFamilies) {
        // Collinear sets have no strictly convex hull; the table in the test above covers them.
        if (family == circles_test::Family::Collinear) continue;
        for (int trial = 0; trial < 50; ++trial) {
            // Between 4 and 43 points: up to three come back as given, without the ordering
            // checked below.
            const std::vector<Point> points = circles_test::random_points(rng, family, 4 + static_cast<int>(rng() % 40));
            const std::vector<Point> hull = CMCC::convexhull(points);
            const std::string what = std::string(circles_test::family_name(family)) + " trial " + std::to_string(trial);
            ASSERT_GE(hull.size(), 2u) << what;
            const Point lowest = *std::min_element(points.begin(), points.end(), [](const Point& p, const Point& q) {
                return p.x < q.x || (p.x == q.x && p.y < q.y);
            });
            EXPECT_EQ(hull.front(), lowest) << what;
            const std::size_t m = hull.size();
            for (std::size_t i = 0; i < m; ++i) {
                EXPECT_NE(std::find(points.begin(), points.end(), hull[i]), points.end()) << what;
                // With two hull points the third index wraps round to the first, and the turn
                // would be zero.
                if (m >= 3) {
                    EXPECT_GT(cross(hull[i], hull[(i + 1) % m], hull[(i + 2) % m]), 0) << what;
                }
                // The slack admits points that rounding puts just outside an edge. For a hull of
                // two points both directions are tested, so the points must lie along the
                // segment's line.
                for (const Point& p : points) EXPECT_GE(cross(hull[i], hull[(i + 1) % m], p), -1e-9) << what;
            }
        }
    }
}

// Least covering radius of `cell` over centres on the edges of `polygon`.
double best_on_edges(const Polygon& polygon, const std::vector<Point>& cell) {
    double best = std::numeric_limits<double>::infinity();
    // The index wraps round so that the closing edge, from the last vertex to the first, is
    // searched as well.
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        best = std::min(best, segment_minimax(polygon[i], polygon[(i + 1) % polygon.size()], cell).radius);
    }
    return best;
}

// Unsigned, so a small value says that p is on the outline but not on which side of it.
double distance_to_boundary(const Polygon& polygon, const Point& p) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        best = std::min(best, distance_to_segment(polygon[i], polygon[(i + 1) % polygon.size()], p));
    }
    return best;
}

const Polygon kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const Polygon kHole{{4, 4}, {6, 4}, {6, 6}, {4, 6}};
const Polygon kLShape{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

TEST(CMCC, AdmissibleUnconstrainedCentreIsTakenExactly) {
    const std::vector<Point> cell{{1, 1}, {3, 1}, {3, 2}, {1, 3}};
    const MCC mcc(cell);
    const CMCC cmcc(cell, kSquare, {kHole});
    // Exact equality, since the free centre (2, 2) is inside the square and clear of the hole and
    // must be passed on without recomputation.
    EXPECT_EQ(cmcc.center, mcc.center);
    EXPECT_EQ(cmcc.radius, mcc.radius);
}

TEST(CMCC, CentreInAHoleMovesToThatHolesBoundary) {
    // The free centre (5, 5) is the middle of the hole; the best admissible
    // centres are the middles of the hole's top and bottom edges.
    const CMCC cmcc({{4, 5}, {6, 5}}, kSquare, {kHole});
    // From (5, 6) or (5, 4) both points are sqrt(1 + 1) away, while the middles of the left and
    // right edges give 2. The two best centres tie, so the check on y accepts either.
    EXPECT_NEAR(cmcc.radius, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(std::fabs(cmcc.center.y - 5), 1, 1e-12);
    EXPECT_NEAR(cmcc.center.x, 5, 1e-12);
}

TEST(CMCC, OnlyTheFirstContainingHoleIsSearched) {
    // Two overlapping holes both contain the free centre (5.5, 5). The answer
    // lies on the boundary of whichever comes first, even inside the other.
    const Polygon first{{4, 4}, {6, 4}, {6, 6}, {4, 6}};
    const Polygon second{{5, 3}, {7, 3}, {7, 7}, {5, 7}};
    const std::vector<Point> cell{{3.5, 5}, {7.5, 5}};
    const CMCC cmcc(cell, kSquare, {first, second});
    EXPECT_NEAR(cmcc.radius, std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(cmcc.center.x, 5.5, 1e-12);
    // (5.5, 4) on the bottom edge would give the same sqrt(2² + 1²), so this fixes which of the
    // tied edges is returned. The point (5.5, 6) lies inside the second hole.
    EXPECT_NEAR(cmcc.center.y, 6, 1e-12);
    const CMCC swapped(cell, kSquare, {second, first});
    EXPECT_NEAR(swapped.radius, 2.5, 1e-12);
    // On the left edge of `second`, (5, 5) is 2.5 from the farther point, against sqrt(8) from the
    // top edge; it lies inside `first`.
    EXPECT_NEAR(swapped.center.x, 5, 1e-12);
    EXPECT_NEAR(swapped.center.y, 5, 1e-12);
}

TEST(CMCC, CentreOutsideTheBorderMovesOntoIt) {
    // Points on both arms of the L: the free centre (1.4, 1.4) falls in the notch.
    const std::vector<Point> cell{{0.9, 1.9}, {1.9, 0.9}};
    const CMCC cmcc(cell, kLShape, {});
    // The best point is the notch's corner (1, 1), sqrt(0.1² + 0.9²) = 0.9055 from both points,
    // against a free radius of 0.7071.
    const double expected = best_on_edges(kLShape, cell);
    EXPECT_NEAR(cmcc.radius, expected, 1e-9 * expected);
    EXPECT_GT(cmcc.radius, MCC(cell).radius);
    EXPECT_LE(distance_to_boundary(kLShape, cmcc.center), 1e-12);
}

// The order of `holes` matters, as the first one containing the free centre is the one searched.
struct Region {
    const char* name;
    Polygon border;
    std::vector<Polygon> holes;
};

// Points inside the region, drawn around a random spot with a random spread,
// so that many clusters straddle a notch or a hole.
std::vector<Point> cell_in_region(std::mt19937_64& rng, const Region& region) {
    std::uniform_real_distribution<double> u(0, 1);
    const Point spot(10 * u(rng), 10 * u(rng));
    const double spread = 0.3 + 2.5 * u(rng);
    const int count = 2 + static_cast<int>(rng() % 12);
    std::vector<Point> points;
    // The attempts are bounded because a spot far from the region may yield no point at all; the
    // result can then be short of `count`, or empty.
    for (int attempt = 0; attempt < 10000 && static_cast<int>(points.size()) < count; ++attempt) {
        const Point p = spot + spread * Point(2 * u(rng) - 1, 2 * u(rng) - 1);
        if (!p.is_in_polygon(region.border)) continue;
        if (std::any_of(region.holes.begin(), region.holes.end(), [&](const Polygon& h) { return p.is_in_polygon(h); }))
            continue;
        points.push_back(p);
    }
    return points;
}

// The constrained centre is the best point on the edges of the polygon the
// free centre has crossed (the border, or the first hole containing it), or
// the free centre itself when it is admissible.
TEST(CMCC, MatchesScanOfTheSearchedPolygonsEdges) {
    // The clockwise comb is the same shape as the comb with its vertices reversed, so the search
    // must not depend on orientation.
    const std::vector<Region> regions{
        {"square with holes", kSquare, {kHole, {{1, 6}, {3, 6}, {3, 9}, {1, 9}}, {{7, 1}, {9, 2}, {8, 3}}}},
        {"comb", {{0, 0}, {10, 0}, {10, 10}, {8, 10}, {8, 3}, {6, 3}, {6, 10}, {4, 10}, {4, 3}, {2, 3}, {2, 10}, {0, 10}},
         {}},
        {"star", {{5, 0}, {6.2, 3.4}, {10, 3.8}, {7, 6.2}, {8.1, 10}, {5, 7.8}, {1.9, 10}, {3, 6.2}, {0, 3.8}, {3.8, 3.4}},
         {{{4.6, 4.6}, {5.4, 4.6}, {5.4, 5.4}, {4.6, 5.4}}}},
        {"clockwise comb", {{0, 10}, {2, 10}, {2, 3}, {4, 3}, {4, 10}, {6, 10}, {6, 3}, {8, 3}, {8, 10}, {10, 10}, {10, 0}, {0, 0}},
         {}},
    };
    std::mt19937_64 rng(2718);
    int boundary_searches = 0;
    for (const Region& region : regions) {
        for (int trial = 0; trial < 150; ++trial) {
            const std::vector<Point> cell = cell_in_region(rng, region);
            if (cell.empty()) continue;
            const std::string what = std::string(region.name) + " trial " + std::to_string(trial);
            const MCC mcc(cell);
            const Polygon* searched = nullptr;
            for (const Polygon& hole : region.holes) {
                if (mcc.center.is_in_polygon(hole)) {
                    searched = &hole;
                    break;
                }
            }
            // Tested after the holes so that the border takes precedence; `searched` stays null
            // when the free centre is admissible.
            if (!mcc.center.is_in_polygon(region.border)) searched = &region.border;
            const CMCC cmcc(cell, region.border, region.holes);
            if (searched == nullptr) {
                EXPECT_EQ(cmcc.center, mcc.center) << what;
                EXPECT_EQ(cmcc.radius, mcc.radius) << what;
                continue;
            }
            ++boundary_searches;
            // Radii are compared rather than centres, since several points of the outline can be
            // equally good.
            const double expected = best_on_edges(*searched, cell);
            EXPECT_NEAR(cmcc.radius, expected, 1e-9 * expected) << what;
            EXPECT_LE(distance_to_boundary(*searched, cmcc.center), 1e-9) << what;
            // The reported radius must belong to the reported centre, not merely equal the best
            // value.
            EXPECT_NEAR(covering_radius(cell, cmcc.center), cmcc.radius, 1e-12 * cmcc.radius) << what;
            EXPECT_GE(cmcc.radius, mcc.radius * (1 - 1e-12)) << what;
        }
    }
    // The seeded clusters must really exercise the boundary search.
    EXPECT_GT(boundary_searches, 60);
}

TEST(CMCC, NoCellGivesOriginAndZeroRadius) {
    const CMCC cmcc({}, kLShape, {});
    EXPECT_EQ(cmcc.center, Point(0, 0));
    EXPECT_EQ(cmcc.radius, 0);
}

TEST(CMCC, NonFiniteCellTerminates) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<Point>> cells{{{nan, 1}, {1, 1}, {2, 2}, {3, -1}, {0, 5}},
                                                {{nan, nan}, {nan, nan}, {nan, nan}, {nan, nan}, {1, 1}}};
    // Comparisons with NaN are false, which can keep a loop from meeting its exit condition. The
    // result is discarded: the test asks just that the constructor returns.
    for (const auto& cell : cells) (void)CMCC(cell, kLShape, {}).radius;
}

}  // namespace

}  // namespace polycover
