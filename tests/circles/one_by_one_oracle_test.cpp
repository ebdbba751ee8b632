// The covering-circle passes compute their squared distances in pairs of
// lanes. Each lane must round as the scalar steps do, or the supports the
// constructions pick (and so every seeded run) would change; these tests hold
// the routines to a plain one-coordinate-at-a-time construction, bit for bit.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "circles/covering_circle.h"
#include "circles/disc.h"
#include "circles/incremental_covering_circle.h"
#include "oracles.h"

namespace polycover {

namespace {

double scalar_squared_distance(const Point& p, const Point& q) {
    const double dx = p.x - q.x;
    const double dy = p.y - q.y;
    return dx * dx + dy * dy;
}

struct ScalarDisc {
    Point center;
    double squared_radius;
    bool outside(const Point& p) const { return scalar_squared_distance(p, center) > squared_radius; }
};

// The incremental construction with every distance taken one coordinate at a
// time: input order, no pivoting, the latest point first in a circumcircle.
Circle one_by_one_circle(const std::vector<Point>& points) {
    if (points.empty()) return {Point(0, 0), 0};
    const auto diameter = [](const Point& a, const Point& b) {
        const Point c(0.5 * (a.x + b.x), 0.5 * (a.y + b.y));
        return ScalarDisc{c, std::max(scalar_squared_distance(a, c), scalar_squared_distance(b, c))};
    };
    const auto circumscribed = [](const Point& a, const Point& b, const Point& c, ScalarDisc& disc) {
        const double abx = b.x - a.x, aby = b.y - a.y, acx = c.x - a.x, acy = c.y - a.y;
        const double ab2 = abx * abx + aby * aby;
        const double ac2 = acx * acx + acy * acy;
        const double d = 2 * (abx * acy - aby * acx);
        if (!(std::fabs(d) > kCollinear * (ab2 + ac2))) return;
        const Point center(a.x + (acy * ab2 - aby * ac2) / d, a.y + (abx * ac2 - acx * ab2) / d);
        disc = {center, std::max({scalar_squared_distance(a, center), scalar_squared_distance(b, center),
                                  scalar_squared_distance(c, center)})};
    };
    ScalarDisc disc{points[0], 0};
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!disc.outside(points[i])) continue;
        disc = {points[i], 0};
        for (std::size_t j = 0; j < i; ++j) {
            if (!disc.outside(points[j])) continue;
            disc = diameter(points[i], points[j]);
            for (std::size_t k = 0; k < j; ++k) {
                if (disc.outside(points[k])) circumscribed(points[i], points[j], points[k], disc);
            }
        }
    }
    return {disc.center, std::sqrt(disc.squared_radius)};
}

std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

void expect_same_bits(const Circle& expected, const Circle& actual, const char* what, int trial) {
    EXPECT_EQ(bits(actual.center.x), bits(expected.center.x)) << what << " trial " << trial;
    EXPECT_EQ(bits(actual.center.y), bits(expected.center.y)) << what << " trial " << trial;
    EXPECT_EQ(bits(actual.radius), bits(expected.radius)) << what << " trial " << trial;
}

// Point sets moved and scaled so that the squares of the differences round,
// cancel, underflow to subnormals or overflow, where any lane arithmetic that
// departs from the scalar one shows.
std::vector<Point> scaled(std::vector<Point> points, double scale, Point offset) {
    for (Point& p : points) p = offset + scale * p;
    return points;
}

TEST(OneByOneOracle, IncrementalConstructionAgreesToTheBit) {
    struct Placement {
        const char* name;
        double scale;
        Point offset;
    };
    const Placement placements[] = {{"as drawn", 1, {0, 0}},
                                    {"far from the origin", 1e-3, {1e3, -2e3}},
                                    {"tiny", 1e-7, {0.7, 0.4}},
                                    {"subnormal squares", 1e-160, {0, 0}},
                                    {"huge", 1e150, {0, 0}}};
    std::mt19937_64 rng(2718);
    for (const Placement& placement : placements) {
        for (const circles_test::Family family : circles_test::kFamilies) {
            for (int trial = 0; trial < 40; ++trial) {
                const int count = 3 + static_cast<int>(rng() % 38);
                std::vector<Point> points =
                    scaled(circles_test::random_points(rng, family, count), placement.scale, placement.offset);
                expect_same_bits(one_by_one_circle(points), incremental_covering_circle(points), placement.name, trial);
                std::reverse(points.begin(), points.end());
                expect_same_bits(one_by_one_circle(points), incremental_covering_circle(points), placement.name, trial);
            }
        }
    }
}

// The farthest-point route takes the same distances; where it finds the
// support the incremental construction finds (points in general position),
// it gives the one-by-one circle too.
TEST(OneByOneOracle, ManyPointRouteAgreesToTheBitInGeneralPosition) {
    std::mt19937_64 rng(31415);
    for (int trial = 0; trial < 200; ++trial) {
        const int count = 10 + static_cast<int>(rng() % 31);
        const std::vector<Point> points = circles_test::random_points(rng, circles_test::Family::Uniform, count);
        expect_same_bits(one_by_one_circle(points), minimum_covering_circle(points), "uniform", trial);
    }
}

TEST(OneByOneOracle, SquaredDistanceRoundsAsTheScalarSteps) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double tiny = std::numeric_limits<double>::denorm_min();
    const std::vector<Point> special{{0, 0},          {-0.0, 0},  {1e-160, -3e-161}, {tiny, -tiny},
                                     {1e154, -1e154}, {1e200, 1}, {inf, 0},          {0, -inf},
                                     {nan, 1},        {0.1, 0.7}, {1 + 1e-16, 1},    {1e-310, 1e-300}};
    std::mt19937_64 rng(161803);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<Point> points = special;
    for (int k = 0; k < 200; ++k) {
        const double scale = std::ldexp(1.0, static_cast<int>(rng() % 600) - 300);
        points.emplace_back(scale * unit(rng), scale * unit(rng));
    }
    for (const Point& p : points) {
        for (const Point& q : points) {
            const double expected = scalar_squared_distance(p, q);
            const double actual = squared_distance(p, q);
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(actual));
            } else {
                EXPECT_EQ(bits(actual), bits(expected)) << p.x << "," << p.y << " to " << q.x << "," << q.y;
            }
        }
    }
}

}  // namespace

}  // namespace polycover
