#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circles/covering_circle.h"
#include "circles/farthest_point_covering_circle.h"
#include "circles/incremental_covering_circle.h"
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

std::vector<Point> regular_polygon(int corners, Point centre, double radius) {
    std::vector<Point> points;
    for (int k = 0; k < corners; ++k) {
        const double angle = 2 * std::numbers::pi * k / corners;
        points.push_back(centre + radius * Point(std::cos(angle), std::sin(angle)));
    }
    return points;
}

// A border cell of a many-sided disk: `count` vertices of the unit circle
// half a degree apart, then the cell's inner vertices.
std::vector<Point> disk_border_cell(int count) {
    std::vector<Point> points;
    const double step = std::numbers::pi / 360;
    for (int k = 0; k < count; ++k) points.emplace_back(std::cos(k * step), std::sin(k * step));
    const double end = (count - 1) * step;
    for (const double depth : {0.9, 0.85, 0.88}) points.emplace_back(depth, 0.02);
    points.emplace_back(0.86 * std::cos(end), 0.86 * std::sin(end));
    points.emplace_back(0.8 * std::cos(end / 2), 0.8 * std::sin(end / 2));
    return points;
}

std::vector<Point> repeated(const std::vector<Point>& points, int times) {
    std::vector<Point> out;
    for (int t = 0; t < times; ++t) out.insert(out.end(), points.begin(), points.end());
    return out;
}

std::vector<Point> moved(std::vector<Point> points, Point offset, double scale) {
    for (Point& p : points) p = offset + scale * p;
    return points;
}

struct DegenerateSet {
    std::string name;
    std::vector<Point> points;
};

std::vector<DegenerateSet> degenerate_sets() {
    std::vector<DegenerateSet> sets{
        {"one point thirty times", repeated({{0.3, -7}}, 30)},
        {"two points twenty times each", repeated({{1, 2}, {4, -2}}, 20)},
        {"three points of an acute triangle, repeated", repeated({{0, 0}, {2, 0}, {1, 1.5}}, 8)},
        {"collinear points out of order", {}},
        {"regular 24-gon: every corner on the circle", regular_polygon(24, {0.5, 0.25}, 2)},
        {"regular 24-gon with its centre, twice", repeated(regular_polygon(24, {0, 0}, 1), 2)},
        {"integer grid 6 x 6", {}},
        {"a point 2e-8 beyond a circle of 24", regular_polygon(24, {0, 0}, 1)},
        {"disk cell moved far out and shrunk", moved(disk_border_cell(30), {3e5, -2e5}, 1e-3)},
        {"disk cell at huge coordinates", moved(disk_border_cell(25), {0, 0}, 1e9)},
        {"disk cell of tiny size", moved(disk_border_cell(20), {0.25, 0.75}, 1e-9)},
    };
    for (int k = 0; k < 30; ++k) sets[3].points.emplace_back(2 + 0.5 * ((k * 7) % 30), -1 - 0.25 * ((k * 7) % 30));
    for (int k = 0; k < 36; ++k) sets[6].points.emplace_back(k % 6, k / 6);
    sets[7].points.emplace_back(0.6 * (1 + 2e-8), 0.8 * (1 + 2e-8));
    for (int count = 17; count <= 40; count += 3) {
        sets.push_back({"disk border cell of " + std::to_string(count) + " arc vertices", disk_border_cell(count)});
        std::vector<Point> reversed = disk_border_cell(count);
        std::reverse(reversed.begin(), reversed.end());
        sets.push_back({"the same, reversed", reversed});
    }
    return sets;
}

// Repeated, collinear and cocircular points, many points on an arc, and
// coordinates huge or tiny against the set: the radius is the smallest, and
// no point sticks out of it by more than rounding. A centre far from the
// origin is only known to its last bits, which the radius inherits.
TEST(MinimumCoveringCircle, DegenerateSetsAgainstBruteForce) {
    for (const DegenerateSet& set : degenerate_sets()) {
        double size = 0;
        double magnitude = 0;
        for (const Point& p : set.points) {
            size = std::max(size, p.distance(set.points.front()));
            magnitude = std::max({magnitude, std::fabs(p.x), std::fabs(p.y)});
        }
        const double expected = circles_test::smallest_radius(set.points);
        const Circle circle = minimum_covering_circle(set.points);
        const double centre_rounding = 8 * std::numeric_limits<double>::epsilon() * magnitude;
        EXPECT_NEAR(circle.radius, expected, 1e-9 * std::max(expected, 1e-3 * size) + centre_rounding) << set.name;
        EXPECT_LE(covering_radius(set.points, circle.center), circle.radius * (1 + 1e-12)) << set.name;
    }
}

// Where the support is unique, the farthest-point search finds what the
// incremental construction finds and computes its circle alike, so a cell
// gets the same circle, to the last bit, whichever route its vertex count
// sends it. Convex polygons in boundary order, as cells come, and unordered
// sets, of every count either route may see.
TEST(MinimumCoveringCircle, SameBitsAsTheIncrementalConstruction) {
    std::mt19937_64 rng(8);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 300; ++trial) {
        const int count = 1 + static_cast<int>(rng() % 40);
        std::vector<Point> points;
        if (trial % 2 == 0) {
            points = circles_test::random_points(rng, circles_test::Family::Uniform, count);
        } else {
            std::vector<double> angles(count);
            for (double& a : angles) a = 2 * std::numbers::pi * unit(rng);
            std::sort(angles.begin(), angles.end());
            const double stretch = 0.2 + unit(rng);
            for (const double a : angles) points.emplace_back(3 + std::cos(a), -1 + stretch * std::sin(a));
        }
        const Circle circle = farthest_point_covering_circle(points);
        const Circle incremental = incremental_covering_circle(points);
        EXPECT_EQ(circle.center, incremental.center) << "trial " << trial << " count " << count;
        EXPECT_EQ(circle.radius, incremental.radius) << "trial " << trial << " count " << count;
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
