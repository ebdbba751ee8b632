/*
 * Checks best_centre_on_segment in three ways: against answers worked out by hand, against a slow
 * ternary search on seeded random input, and for mere termination on NaN and infinity. In the
 * random test, random_segment draws a segment, points_near scatters points relative to it, and
 * expect_optimal compares the search with segment_minimax. One generator feeds all the draws, so
 * adding or reordering a draw changes every later case.
 */
#include "circles/segment_search.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "oracles.h"

namespace polycover {

namespace {

using circles_test::covering_radius;
using circles_test::segment_minimax;

// Checks one search against the ternary-search oracle: the centre lies on the
// segment, the radius is that centre's true covering radius, and no point of
// the segment does better.
void expect_optimal(const Point& a, const Point& b, const std::vector<Point>& points, const std::string& what) {
    // The ends must differ: distance_to_segment divides by the squared length, and the NaN from 0
    // / 0 would fail the first check.
    const auto [centre, radius] = best_centre_on_segment(a, b, points);
    const circles_test::Circle expected = segment_minimax(a, b, points);
    const double length = a.distance(b);
    EXPECT_LE(circles_test::distance_to_segment(a, b, centre), 1e-12 * (1 + length)) << what;
    // Exact equality on purpose: the radius has to be the rounded distance that covering_radius
    // gets from the returned centre, not a value close to it.
    EXPECT_EQ(radius, covering_radius(points, centre)) << what;
    EXPECT_NEAR(radius, expected.radius, 1e-9 * expected.radius) << what;
}

TEST(BestCentreOnSegment, KnownAnswers) {
    struct Case {
        const char* name;
        Point a, b;
        std::vector<Point> points;
        Point center;
        double radius;
    };
    // Beyond an end, the nearest end wins, because the largest distance is convex along the line.
    // For {-5, 1}, {-3, 1}, {-4, 2} the line's optimum is x = -4; held to the segment it becomes x
    // = 0, where the farthest point, {-5, 1}, is sqrt(25 + 1) away.
    const std::vector<Case> cases{
        {"one point projects inside", {0, 0}, {4, 0}, {{1, 2}}, {1, 0}, 2},
        {"one point projects beyond b", {0, 0}, {4, 0}, {{7, 4}}, {4, 0}, 5},
        {"two points with one projection: the farther one counts", {0, 0}, {4, 0}, {{1, 1}, {1, -3}}, {1, 0}, 3},
        {"symmetric pair meets in the middle", {0, 0}, {4, 0}, {{1, 1}, {3, 1}}, {2, 0}, std::sqrt(2.0)},
        {"optimum of the line beyond a", {0, 0}, {4, 0}, {{-5, 1}, {-3, 1}, {-4, 2}}, {0, 0}, std::sqrt(26.0)},
        {"vertical segment uses y", {0, 0}, {0, 4}, {{1, 1}, {1, 3}, {-1, 2}}, {0, 2}, std::sqrt(2.0)},
        {"three points: the third pairs with the first", {-2, 0}, {2, 0}, {{0, 1}, {0, -1}, {0, 1}}, {0, 0}, 1},
        {"degenerate segment", {1, 1}, {1, 1}, {{4, 5}}, {1, 1}, 5},
    };
    for (const Case& c : cases) {
        const auto [centre, radius] = best_centre_on_segment(c.a, c.b, c.points);
        EXPECT_NEAR(centre.x, c.center.x, 1e-12) << c.name;
        EXPECT_NEAR(centre.y, c.center.y, 1e-12) << c.name;
        EXPECT_NEAR(radius, c.radius, 1e-12) << c.name;
    }
}

// Failure messages print the kind as its number, counted from Random = 0.
enum class Segment { Random, Horizontal, Vertical, NearlyVertical, Diagonal, Short };

std::pair<Point, Point> random_segment(std::mt19937_64& rng, Segment kind) {
    std::uniform_real_distribution<double> u(-5, 5);
    const Point a(u(rng), u(rng));
    const double len = 0.5 + std::fabs(u(rng));
    switch (kind) {
    case Segment::Random: return {a, Point(u(rng), u(rng))};
    case Segment::Horizontal: return {a, a + Point(u(rng) > 0 ? len : -len, 0)};
    case Segment::Vertical: return {a, a + Point(0, u(rng) > 0 ? len : -len)};
    // Just steeper than 45 degrees, whereas Diagonal has equal extents in x and y; the pair probes
    // both the tie and its near side.
    case Segment::NearlyVertical: return {a, a + Point(0.999 * len, u(rng) > 0 ? len : -len)};
    case Segment::Diagonal: return {a, a + Point(len, -len)};
    case Segment::Short: return {a, a + Point(1e-3 * u(rng), 1e-3 * u(rng))};
    }
    return {a, a};
}

// Points drawn around the segment, sometimes far along its extension (the
// line's optimum beyond an end), sometimes mirrored across the line or
// sharing a perpendicular (equal projections), sometimes repeated.
std::vector<Point> points_near(std::mt19937_64& rng, const Point& a, const Point& b, int count) {
    std::uniform_real_distribution<double> u(-1, 1);
    const Point along = b - a;
    const Point normal = along.orthogonal() * (1 / along.norm());
    // About one call in three slides all its points along the line by up to three segment lengths.
    // With shift 2.5 the bases lie between 1 and 4 lengths from a, so every projection falls at or
    // beyond b.
    const double shift = rng() % 3 == 0 ? 3 * u(rng) : 0;
    std::vector<Point> points;
    for (int i = 0; i < count; ++i) {
        const Point base = a + (shift + 1.5 * u(rng)) * along;
        const double offset = 3 * u(rng);
        switch (rng() % 6) {
        case 0:
            // The first pass has nothing to repeat, so it falls through to a mirrored pair.
            if (!points.empty()) {
                const Point& earlier = points[rng() % points.size()];
                points.push_back(earlier);
                break;
            }
            [[fallthrough]];
        case 1:
            points.push_back(base + offset * normal);
            points.push_back(base - offset * normal);
            break;
        case 2:
            points.push_back(base + offset * normal);
            // Same projection at half the height, so the nearer point must never decide the
            // radius.
            points.push_back(base + 0.5 * offset * normal);
            break;
        default: points.push_back(base + offset * normal); break;
        }
    }
    return points;
}

TEST(BestCentreOnSegment, MatchesTernarySearchAlongTheSegment) {
    std::mt19937_64 rng(99);
    const Segment kinds[] = {Segment::Random,         Segment::Horizontal, Segment::Vertical,
                             Segment::NearlyVertical, Segment::Diagonal,   Segment::Short};
    // Runs on across kinds while trial restarts: index 320 in a reversed message means kind 2,
    // trial 20.
    int index = 0;
    for (const Segment kind : kinds) {
        for (int trial = 0; trial < 150; ++trial, ++index) {
            const auto [a, b] = random_segment(rng, kind);
            const std::vector<Point> points = points_near(rng, a, b, 1 + static_cast<int>(rng() % 20));
            expect_optimal(
                a, b, points,
                "segment kind " + std::to_string(static_cast<int>(kind)) + " trial " + std::to_string(trial));
            // Both directions of the same segment must agree.
            expect_optimal(b, a, points, "reversed, trial " + std::to_string(index));
        }
    }
}

TEST(BestCentreOnSegment, NonFiniteInputTerminates) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<Point>> inputs{{{nan, 1}, {1, 1}, {2, 2}, {3, -1}, {0, 5}},
                                                 {{inf, 1}, {1, 1}, {2, 2}},
                                                 {{nan, nan}, {nan, nan}, {nan, nan}, {nan, nan}}};
    // Results are dropped because only returning matters: comparisons with NaN are false, which
    // could keep a search loop from ending. One segment runs mostly along x, the other mostly
    // along y.
    for (const auto& points : inputs) {
        (void)best_centre_on_segment({0, 0}, {4, 1}, points);
        (void)best_centre_on_segment({0, 0}, {1, 4}, points);
    }
}

}  // namespace

}  // namespace polycover
