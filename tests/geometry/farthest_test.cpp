/*
 * Tests the largest distance from a centre to a set of points, both on its own and together with
 * the index of the chosen point under a tie tolerance. Hand-made cases fix how ties resolve, and
 * seeded random ones compare the results with std::max_element and with each other.
 */
#include "geometry/farthest.h"

#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

TEST(FarthestDistance, LargestDistanceOrZero) {
    EXPECT_EQ(farthest_distance({0, 0}, {}), 0);
    EXPECT_EQ(farthest_distance({1, 1}, {{1, 1}}), 0);
    EXPECT_EQ(farthest_distance({0, 0}, {{3, 4}, {-6, 8}, {1, 0}}), 10);
    std::mt19937_64 rng(21);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int trial = 0; trial < 100; ++trial) {
        const Point center(u(rng), u(rng));
        // At least one point, because dereferencing max_element's result needs a non-empty range.
        std::vector<Point> points(1 + rng() % 20);
        for (Point& p : points) p = Point(u(rng), u(rng));
        std::vector<double> distances;
        for (const Point& p : points) distances.push_back(center.distance(p));
        EXPECT_EQ(farthest_distance(center, points), *std::max_element(distances.begin(), distances.end())) << trial;
    }
}

TEST(FarthestPoint, EarlierPointWinsTiesWithinTheTolerance) {
    struct Case {
        const char* name;
        std::vector<double> distances;  // of the points along +x from the origin
        double tolerance;
        std::size_t index;
        double distance;
    };
    // A later point replaces the current choice once it is farther by at least the tolerance: 1.25
    // - 1 is exactly 0.25 in binary, so that case pins the boundary. In the steps case 1.6 is only
    // 0.6 beyond 1 and is passed over, then 2.2 is 1.2 beyond 1 and wins. When no point reaches
    // the tolerance, index 0 is expected with distance 0, not the first point's own 1e-11.
    const std::vector<Case> cases{
        {"one point", {2}, 1e-10, 0, 2},
        {"strict maximum in the middle", {1, 3, 2}, 1e-10, 1, 3},
        {"exact tie goes to the first", {3, 1, 3}, 1e-10, 0, 3},
        {"a hair farther is still a tie", {3, 3 + 5e-11}, 1e-10, 0, 3},
        {"farther by the tolerance takes over", {1, 1 + 0.25}, 0.25, 1, 1.25},
        // Each step is below the tolerance, but the third is farther than the
        // current choice, the first, by more.
        {"steps add up against the current choice", {1, 1.6, 2.2}, 1, 2, 2.2},
        {"all within the tolerance of the centre", {1e-11, 5e-11}, 1e-10, 0, 0},
        {"with no tolerance an exact tie goes to the later point", {1, 2, 2, 0.5}, 0, 2, 2},
    };
    for (const Case& c : cases) {
        std::vector<Point> points;
        for (double d : c.distances) points.emplace_back(d, 0);
        const FarthestPoint farthest = farthest_point({0, 0}, points, c.tolerance);
        EXPECT_EQ(farthest.index, c.index) << c.name;
        EXPECT_EQ(farthest.distance, c.distance) << c.name;
    }
}

// With distinct distances and no tolerance the answer is the plain farthest
// point; with a tolerance its distance is never more than that short of it.
TEST(FarthestPoint, MatchesTheFarthestPoint) {
    std::mt19937_64 rng(22);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int trial = 0; trial < 100; ++trial) {
        const Point center(u(rng), u(rng));
        std::vector<Point> points(1 + rng() % 20);
        for (Point& p : points) p = Point(u(rng), u(rng));
        const auto nearer = [&](const Point& p, const Point& q) {
            return center.distance(p) < center.distance(q);
        };
        // max_element returns the first of equal maxima, while zero tolerance picks the last, so
        // the two agree only as long as no distances tie.
        const std::size_t expected =
            static_cast<std::size_t>(std::max_element(points.begin(), points.end(), nearer) - points.begin());
        const FarthestPoint exact = farthest_point(center, points, 0);
        EXPECT_EQ(exact.index, expected) << trial;
        EXPECT_EQ(exact.distance, farthest_distance(center, points)) << trial;
        const FarthestPoint loose = farthest_point(center, points, 0.5);
        // A point left unchosen may be farther than the choice, but by less than the tolerance of
        // 0.5.
        EXPECT_GE(loose.distance, exact.distance - 0.5) << trial;
        EXPECT_EQ(loose.distance, center.distance(points[loose.index])) << trial;
    }
}

}  // namespace

}  // namespace polycover
