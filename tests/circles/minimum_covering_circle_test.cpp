#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "circles/covering_circle.h"
#include "oracles.h"

namespace polycover {

namespace {

using circles_test::brute_force_mcc;
using circles_test::covering_radius;

struct KnownCircle {
    const char* name;
    std::vector<Point> points;
    Point center;
    double radius;
};

TEST(MinimumCoveringCircle, KnownCircles) {
    const std::vector<KnownCircle> cases{
        {"one point", {{3, -2}}, {3, -2}, 0},
        {"one point nearer the origin than the pivot threshold", {{1e-4, 2e-4}}, {1e-4, 2e-4}, 0},
        {"two points span a diameter", {{0, 0}, {4, 2}}, {2, 1}, std::sqrt(5.0)},
        {"acute triangle gives its circumcircle", {{0, 0}, {2, 0}, {1, 1.5}}, {1, 5.0 / 12}, 13.0 / 12},
        {"obtuse triangle gives its longest side", {{0, 0}, {4, 0}, {2, 0.5}}, {2, 0}, 2},
        {"unit square corners", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0.5, 0.5}, std::sqrt(0.5)},
        {"three collinear points", {{1, 1}, {2, 2}, {3, 3}}, {2, 2}, std::sqrt(2.0)},
        {"repeated identical points behave as one", {{2, 7}, {2, 7}, {2, 7}, {2, 7}}, {2, 7}, 0},
        {"repeated pair", {{0, 0}, {2, 0}, {0, 0}, {2, 0}, {2, 0}}, {1, 0}, 1},
        {"origin alone", {{0, 0}}, {0, 0}, 0},
        {"regular hexagon with its centre",
         {{0, 0},
          {1, 0},
          {0.5, std::sqrt(0.75)},
          {-0.5, std::sqrt(0.75)},
          {-1, 0},
          {-0.5, -std::sqrt(0.75)},
          {0.5, -std::sqrt(0.75)}},
         {0, 0},
         1},
    };
    for (const KnownCircle& c : cases) {
        const Circle circle = minimum_covering_circle(c.points);
        EXPECT_NEAR(circle.center.x, c.center.x, 1e-12) << c.name;
        EXPECT_NEAR(circle.center.y, c.center.y, 1e-12) << c.name;
        EXPECT_NEAR(circle.radius, c.radius, 1e-12) << c.name;
    }
}

TEST(MinimumCoveringCircle, EmptySetGivesOriginAndZeroRadius) {
    const Circle circle = minimum_covering_circle({});
    EXPECT_EQ(circle.center, Point(0, 0));
    EXPECT_EQ(circle.radius, 0);
}

// The smallest circle is the smallest of the circles through two or three of
// the points that contain all of them.
TEST(MinimumCoveringCircle, MatchesBruteForceOnSeededSets) {
    std::mt19937_64 rng(20240611);
    for (const circles_test::Family family : circles_test::kFamilies) {
        for (int trial = 0; trial < 60; ++trial) {
            const int count = 1 + static_cast<int>(rng() % 24);
            const std::vector<Point> points = circles_test::random_points(rng, family, count);
            const circles_test::Circle expected = brute_force_mcc(points);
            const Circle circle = minimum_covering_circle(points);
            const double tolerance = 1e-9 * std::max(expected.radius, 1e-3);
            EXPECT_NEAR(circle.radius, expected.radius, tolerance)
                << circles_test::family_name(family) << " trial " << trial << " count " << count;
            // The reported radius is a real covering radius of the reported centre.
            EXPECT_LE(covering_radius(points, circle.center), circle.radius + tolerance)
                << circles_test::family_name(family) << " trial " << trial;
        }
    }
}

// A bad pivot or basis update tends to show only when the input order puts
// the support points late, so the same set is tried in several orders.
TEST(MinimumCoveringCircle, ResultDoesNotDependOnInputOrder) {
    std::mt19937_64 rng(77);
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<Point> points = circles_test::random_points(rng, circles_test::Family::Uniform, 30);
        const double expected = brute_force_mcc(points).radius;
        for (int shuffle = 0; shuffle < 5; ++shuffle) {
            std::shuffle(points.begin(), points.end(), rng);
            EXPECT_NEAR(minimum_covering_circle(points).radius, expected, 1e-9 * expected) << "trial " << trial;
        }
    }
}

TEST(MinimumCoveringCircle, LargeSetsStayExact) {
    std::mt19937_64 rng(5);
    for (int trial = 0; trial < 5; ++trial) {
        const std::vector<Point> points = circles_test::random_points(rng, circles_test::Family::Cocircular, 2000);
        const std::vector<Point> sample(points.begin(), points.begin() + 60);
        const Circle circle = minimum_covering_circle(points);
        // Two thousand points on one circle: the circle itself (every point
        // lies on it, and a subset spanning more than a half circle fixes it).
        EXPECT_NEAR(circle.radius, brute_force_mcc(sample).radius, 1e-9) << trial;
        EXPECT_LE(covering_radius(points, circle.center), circle.radius * (1 + 1e-12)) << trial;
    }
}

TEST(MinimumCoveringCircle, NonFiniteInputTerminates) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<Point>> inputs{
        {{nan, nan}}, {{nan, 0}, {1, 1}, {2, 0}}, {{0, 0}, {1, 1}, {inf, 0}}, {{1, 1}, {0, 0}, {nan, 1}, {3, 3}}};
    for (const auto& points : inputs) {
        const Circle circle = minimum_covering_circle(points);
        (void)circle.radius;
    }
}

}  // namespace

}  // namespace polycover
