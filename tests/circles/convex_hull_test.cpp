/*
 * Checks convex_hull in two ways: small inputs against exact expected hulls, and random point
 * families against the properties a hull must have. The random part uses a fixed seed, so a
 * failing trial can be repeated.
 */
#include "circles/convex_hull.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oracles.h"

namespace polycover {

namespace {

// Positive when o, a, b turn counter-clockwise, zero when they are collinear: (0, 0), (1, 0), (0,
// 1) gives 1.
double cross(const Point& o, const Point& a, const Point& b) { return (a - o).det(b - o); }

TEST(ConvexHull, SmallAndCollinearSets) {
    struct Case {
        const char* name;
        std::vector<Point> points;
        std::vector<Point> hull;
    };
    // Vectors are compared element by element, so order and duplicates count. Up to three points
    // come back untouched, while four identical ones are reduced to the two extremes, which here
    // coincide.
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
    for (const Case& c : cases) EXPECT_EQ(convex_hull(c.points), c.hull) << c.name;
}

// The hull is a strictly convex counter-clockwise polygon through input points
// that contains every input point, starting at the lexicographically smallest.
TEST(ConvexHull, IsStrictlyConvexAndContainsAllPoints) {
    std::mt19937_64 rng(11);
    for (const circles_test::Family family : circles_test::kFamilies) {
        if (family == circles_test::Family::Collinear) continue;
        for (int trial = 0; trial < 50; ++trial) {
            // Between 4 and 43 points, so never the three or fewer that come back in input order,
            // for which the checks on the first point and the turns need not hold.
            const std::vector<Point> points =
                circles_test::random_points(rng, family, 4 + static_cast<int>(rng() % 40));
            const std::vector<Point> hull = convex_hull(points);
            const std::string what = std::string(circles_test::family_name(family)) + " trial " + std::to_string(trial);
            ASSERT_GE(hull.size(), 2u) << what;
            const Point lowest = *std::min_element(points.begin(), points.end(), [](const Point& p, const Point& q) {
                return p.x < q.x || (p.x == q.x && p.y < q.y);
            });
            EXPECT_EQ(hull.front(), lowest) << what;
            const std::size_t m = hull.size();
            for (std::size_t i = 0; i < m; ++i) {
                EXPECT_NE(std::find(points.begin(), points.end(), hull[i]), points.end()) << what;
                // With two points, i + 2 wraps round to i and the cross product is zero, so the
                // strict test would fail.
                if (m >= 3) {
                    EXPECT_GT(cross(hull[i], hull[(i + 1) % m], hull[(i + 2) % m]), 0) << what;
                }
                // The slack absorbs rounding for points on or near an edge. A hull of two points
                // is walked in both directions, which confines the input to a thin band around
                // their line.
                for (const Point& p : points) EXPECT_GE(cross(hull[i], hull[(i + 1) % m], p), -1e-9) << what;
            }
        }
    }
}

}  // namespace

}  // namespace polycover
