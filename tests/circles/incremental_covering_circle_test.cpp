#include "circles/incremental_covering_circle.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "oracles.h"

namespace polycover {

namespace {

using circles_test::covering_radius;

// The radius agrees with the smallest circle, and the centre really covers
// at it but for rounding.
void expect_smallest(const std::vector<Point>& points, const char* what, int trial) {
    double size = 0;
    for (const Point& p : points) size = std::max(size, p.distance(points.front()));
    const double expected = circles_test::smallest_radius(points);
    const Circle circle = incremental_covering_circle(points);
    const double tolerance = 1e-9 * std::max(expected, 1e-3 * (size == 0 ? 1 : size));
    EXPECT_NEAR(circle.radius, expected, tolerance) << what << " trial " << trial;
    EXPECT_LE(covering_radius(points, circle.center), circle.radius * (1 + 1e-12) + 1e-300)
        << what << " trial " << trial;
}

TEST(IncrementalCoveringCircle, MatchesBruteForceOnEveryFamily) {
    std::mt19937_64 rng(4242);
    for (const circles_test::Family family : circles_test::kFamilies) {
        for (int trial = 0; trial < 80; ++trial) {
            const int count = 1 + static_cast<int>(rng() % 16);
            expect_smallest(circles_test::random_points(rng, family, count), circles_test::family_name(family), trial);
        }
    }
}

// Clipped cells come as convex polygons with their vertices in boundary
// order, the order in which each new vertex tends to fall outside the circle
// so far; small ones lie far from the origin compared with their size.
TEST(IncrementalCoveringCircle, ConvexPolygonsInBoundaryOrder) {
    struct Scale {
        const char* name;
        Point offset;
        double size;
    };
    const Scale scales[] = {
        {"unit polygon", {0.3, -0.2}, 1.0}, {"small cell far out", {1e3, -2e3}, 1e-3}, {"tiny cell", {0.7, 0.4}, 1e-7}};
    std::mt19937_64 rng(99);
    std::uniform_real_distribution<double> unit(0, 1);
    for (const Scale& scale : scales) {
        for (int trial = 0; trial < 100; ++trial) {
            const int count = 3 + static_cast<int>(rng() % 14);
            std::vector<double> angles(count);
            for (double& a : angles) a = 2 * std::numbers::pi * unit(rng);
            std::sort(angles.begin(), angles.end());
            // An ellipse of random shape and direction gives polygons from
            // round to thin.
            const double stretch = 0.05 + unit(rng);
            const double turn = 2 * std::numbers::pi * unit(rng);
            std::vector<Point> polygon;
            for (const double a : angles) {
                const Point p(std::cos(a), stretch * std::sin(a));
                const Point turned(p.x * std::cos(turn) - p.y * std::sin(turn),
                                   p.x * std::sin(turn) + p.y * std::cos(turn));
                polygon.push_back(scale.offset + scale.size * turned);
            }
            expect_smallest(polygon, scale.name, trial);
            std::reverse(polygon.begin(), polygon.end());
            expect_smallest(polygon, scale.name, trial);
        }
    }
}

TEST(IncrementalCoveringCircle, EmptySetGivesOriginAndZeroRadius) {
    const Circle circle = incremental_covering_circle(std::vector<Point>{});
    EXPECT_EQ(circle.center, Point(0, 0));
    EXPECT_EQ(circle.radius, 0);
}

}  // namespace

}  // namespace polycover
