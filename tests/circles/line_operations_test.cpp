/*
 * Checks the helpers that project points onto lines and segments, find a coordinate on a line, and
 * cut a line with the bisector of two points. Projections are compared with hand-worked cases. The
 * other two are checked on seeded random input by properties the result must have, and the
 * bisector also on fixed cases, including those where it never crosses the line.
 */
#include "circles/cmcc.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "geometry/segment.h"

namespace polycover {

namespace {

void expect_point_near(const Point& actual, const Point& expected, double tolerance, const char* name) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << name;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << name;
}

TEST(LineOperations, ProjectionsOntoLinesAndSegments) {
    struct Case {
        const char* name;
        Point a, b, point;
        Point on_line, on_segment;
        double distance;
    };
    // The distance is to the infinite line even where the segment projection is clamped. For
    // (-2,-1) against (0,0)-(4,0), the line gives (-2,0) at distance 1, while the segment gives
    // its end (0,0).
    const Case cases[] = {
        {"above the middle", {0, 0}, {4, 0}, {1, 3}, {1, 0}, {1, 0}, 3},
        {"before the start", {0, 0}, {4, 0}, {-2, -1}, {-2, 0}, {0, 0}, 1},
        {"beyond the end", {0, 0}, {4, 0}, {6, 2}, {6, 0}, {4, 0}, 2},
        {"slanted segment", {1, 1}, {3, 3}, {3, 1}, {2, 2}, {2, 2}, std::sqrt(2.0)},
        {"vertical segment, point beyond b", {2, 0}, {2, 1}, {5, 3}, {2, 3}, {2, 1}, 3},
        {"point on the line", {0, 1}, {2, 3}, {1, 2}, {1, 2}, {1, 2}, 0},
    };
    for (const Case& c : cases) {
        expect_point_near(CMCC::coord_point_to_line(c.a, c.b, c.point), c.on_line, 1e-14, c.name);
        expect_point_near(coord_point_to_line_segment(c.a, c.b, c.point), c.on_segment, 1e-14, c.name);
        EXPECT_NEAR(CMCC::dis_point_to_line(c.a, c.b, c.point), c.distance, 1e-14) << c.name;
    }
}

TEST(LineOperations, OrdinateAndAbscissaAgreeFromEitherEnd) {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int trial = 0; trial < 200; ++trial) {
        const Point a(u(rng), u(rng)), b(u(rng), u(rng));
        // t lies between -2 and 2, so p often falls beyond a or b and the line must be extended
        // past both.
        const double t = u(rng) / 5;
        const Point p = a + t * (b - a);
        const double scale = 1e-12 * (1 + std::fabs(t)) * 20;
        // A steep line magnifies rounding in p.x by its slope, so the tolerance grows with it; the
        // next check uses the inverse slope for the same reason.
        EXPECT_NEAR(CMCC::find_y_on_line(a, b, p.x), p.y, scale * (1 + std::fabs((b.y - a.y) / (b.x - a.x))));
        EXPECT_NEAR(CMCC::find_x_on_line(a, b, p.y), p.x, scale * (1 + std::fabs((b.x - a.x) / (b.y - a.y))));
        EXPECT_NEAR(CMCC::find_y_on_line(a, b, p.x), CMCC::find_y_on_line(b, a, p.x), 1e-12 * (1 + std::fabs(p.y)));
    }
}

TEST(LineOperations, BisectorMeetsLineAtEquidistantPoint) {
    std::mt19937_64 rng(4);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int trial = 0; trial < 200; ++trial) {
        const Point p(u(rng), u(rng)), q(u(rng), u(rng)), c(u(rng), u(rng)), d(u(rng), u(rng));
        const Point crit = CMCC::bisect_line_segment(p, q, c, d);
        // A zero dot product means the bisector runs parallel to the line, so there is no single
        // crossing to test.
        if ((p - q).dot(d - c) == 0) continue;
        // A nearly parallel bisector meets the line far away, where rounding is larger, so the
        // tolerance grows with the distance of the crossing from the origin.
        EXPECT_NEAR(crit.getDistance(p), crit.getDistance(q), 1e-7 * (1 + crit.getNorm())) << trial;
        EXPECT_NEAR(CMCC::dis_point_to_line(c, d, crit), 0, 1e-7 * (1 + crit.getNorm())) << trial;
    }
    // p - q perpendicular to the line: both project onto one point, the bisector is parallel.
    EXPECT_EQ(CMCC::bisect_line_segment({1, 1}, {1, 3}, {0, 0}, {5, 0}), Point(-1, -1));
    // The same on a vertical line: (-2,0) and (0,5) have dot product zero, so the result is again
    // the marker (-1,-1).
    EXPECT_EQ(CMCC::bisect_line_segment({2, 0}, {4, 0}, {0, 0}, {0, 5}), Point(-1, -1));
    // The bisector of (0,1) and (2,1) is x = 1, which meets the horizontal axis at (1,0).
    expect_point_near(CMCC::bisect_line_segment({0, 1}, {2, 1}, {0, 0}, {5, 0}), {1, 0}, 1e-15, "symmetric pair");
}

}  // namespace

}  // namespace polycover
