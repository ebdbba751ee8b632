/*
 * Checks projection onto lines and segments, reading one coordinate of a line from the other, and
 * the crossing of a line with the perpendicular bisector of two points. Fixed cases compare with
 * results worked out by hand. Seeded random ones check geometric properties instead, with
 * tolerances that grow with the distances, slopes or coordinates involved.
 */
#include "geometry/line.h"

#include <cmath>
#include <optional>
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
        double parameter;
        double distance;
    };
    // The parameter counts in lengths of ab from a and is not clamped: for (6, 2) against (0,
    // 0)-(4, 0) it is 6 / 4 = 1.5, so the line's foot is (6, 0) while the segment's nearest point
    // stays at the end (4, 0). The distance is the one to the line, 2 here, even when the foot
    // lies off the segment.
    const Case cases[] = {
        {"above the middle", {0, 0}, {4, 0}, {1, 3}, {1, 0}, {1, 0}, 0.25, 3},
        {"before the start", {0, 0}, {4, 0}, {-2, -1}, {-2, 0}, {0, 0}, -0.5, 1},
        {"beyond the end", {0, 0}, {4, 0}, {6, 2}, {6, 0}, {4, 0}, 1.5, 2},
        {"slanted segment", {1, 1}, {3, 3}, {3, 1}, {2, 2}, {2, 2}, 0.5, std::sqrt(2.0)},
        {"vertical segment, point beyond b", {2, 0}, {2, 1}, {5, 3}, {2, 3}, {2, 1}, 3, 3},
        {"point on the line", {0, 1}, {2, 3}, {1, 2}, {1, 2}, {1, 2}, 0.5, 0},
    };
    for (const Case& c : cases) {
        expect_point_near(project_onto_line(c.a, c.b, c.point), c.on_line, 1e-14, c.name);
        expect_point_near(nearest_point_on_segment(c.a, c.b, c.point), c.on_segment, 1e-14, c.name);
        EXPECT_NEAR(projection_parameter(c.a, c.b, c.point), c.parameter, 1e-14) << c.name;
        EXPECT_NEAR(distance_to_line(c.a, c.b, c.point), c.distance, 1e-14) << c.name;
    }
}

// Both projections place the foot from the same parameter: inside the
// segment they give the very same point, and the foot is the point of the
// line nearest to the projected point (checked against a nudge either way).
TEST(LineOperations, SegmentAndLineShareTheirFoot) {
    std::mt19937_64 rng(8);
    std::uniform_real_distribution<double> u(-10, 10);
    int inside = 0;
    for (int trial = 0; trial < 500; ++trial) {
        const Point a(u(rng), u(rng)), b(u(rng), u(rng)), p(u(rng), u(rng));
        const Point foot = project_onto_line(a, b, p);
        const double t = projection_parameter(a, b, p);
        // Beyond an end the segment's nearest point is that end, so the two feet agree only for
        // parameters within the segment.
        if (t > 0 && t < 1) {
            ++inside;
            EXPECT_EQ(nearest_point_on_segment(a, b, p), foot) << trial;
        }
        // Near the foot the distance grows with the square of the offset. With |b - a| = 10 and p
        // 5 away, the step is 1e-5 long and adds about 1e-11, still well above double rounding; a
        // much smaller step would prove nothing.
        const Point step = 1e-6 * (b - a);
        EXPECT_LE(foot.distance(p), (foot + step).distance(p)) << trial;
        EXPECT_LE(foot.distance(p), (foot - step).distance(p)) << trial;
        EXPECT_NEAR(foot.distance(p), distance_to_line(a, b, p), 1e-9 * (1 + foot.distance(p))) << trial;
    }
    // Ensures that the comparison inside the branch really ran for a fair share of the 500 trials.
    EXPECT_GT(inside, 100);
}

TEST(LineOperations, OrdinateAndAbscissaAgreeFromEitherEnd) {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int trial = 0; trial < 200; ++trial) {
        const Point a(u(rng), u(rng)), b(u(rng), u(rng));
        // t falls between -2 and 2, so p lies beyond either end as well as between them.
        const double t = u(rng) / 5;
        const Point p = a + t * (b - a);
        const double scale = 1e-12 * (1 + std::fabs(t)) * 20;
        // A rounding error in p.x is multiplied by the slope when y is read off, so the tolerance
        // grows with it; the next check uses the inverse slope.
        EXPECT_NEAR(line_y_at_x(a, b, p.x), p.y, scale * (1 + std::fabs((b.y - a.y) / (b.x - a.x))));
        EXPECT_NEAR(line_x_at_y(a, b, p.y), p.x, scale * (1 + std::fabs((b.x - a.x) / (b.y - a.y))));
        EXPECT_NEAR(line_y_at_x(a, b, p.x), line_y_at_x(b, a, p.x), 1e-12 * (1 + std::fabs(p.y)));
    }
}

TEST(LineOperations, BisectorMeetsLineAtEquidistantPoint) {
    std::mt19937_64 rng(4);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int trial = 0; trial < 200; ++trial) {
        const Point p(u(rng), u(rng)), q(u(rng), u(rng)), c(u(rng), u(rng)), d(u(rng), u(rng));
        const std::optional<Point> crossing = perpendicular_bisector_crossing(p, q, c, d);
        // The dot product vanishes when the line is perpendicular to pq and so parallel to the
        // bisector. The bound is absolute, and at or below it no crossing may be returned.
        if (std::fabs((p - q).dot(d - c)) <= 1e-10) {
            EXPECT_FALSE(crossing) << trial;
            continue;
        }
        ASSERT_TRUE(crossing) << trial;
        // Nearly parallel lines cross far away, where coordinates lose absolute precision, hence
        // the scaling by the crossing's norm.
        EXPECT_NEAR(crossing->distance(p), crossing->distance(q), 1e-7 * (1 + crossing->norm())) << trial;
        EXPECT_NEAR(distance_to_line(c, d, *crossing), 0, 1e-7 * (1 + crossing->norm())) << trial;
    }
    // The bisector of (0, 1) and (2, 1) is x = 1, which meets the x axis at (1, 0).
    expect_point_near(perpendicular_bisector_crossing({0, 1}, {2, 1}, {0, 0}, {5, 0}).value(), {1, 0}, 1e-15,
                      "symmetric pair");
}

TEST(LineOperations, ParallelBisectorMeetsNothing) {
    struct Case {
        const char* name;
        Point a, b, c, d;
    };
    // A coincident pair has a - b = 0, so its determinant is zero whatever the line's direction.
    const Case cases[] = {
        {"pair perpendicular to a horizontal line", {1, 1}, {1, 3}, {0, 0}, {5, 0}},
        {"pair perpendicular to a vertical line", {2, 0}, {4, 0}, {0, 0}, {0, 5}},
        {"coincident pair", {2, 2}, {2, 2}, {0, 0}, {1, 1}},
        // Determinant (a - b) . (c - d) = 1e-3 * 1e-8 = 1e-11: the pair's
        // projections differ, but the line is too short to tell.
        {"short line, nearly perpendicular pair", {0, 0}, {1e-8, 1}, {0, 0}, {1e-3, 0}},
    };
    for (const Case& c : cases) EXPECT_FALSE(perpendicular_bisector_crossing(c.a, c.b, c.c, c.d)) << c.name;
}

}  // namespace

}  // namespace polycover
