#include "problem/random_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "problem/random.h"
#include "problem/region.h"
#include "support/coverage_oracle.h"

namespace polycover {

namespace {

TEST(RandomPlacement, KeepsEveryPointInTheBorderAndOutOfEveryHole) {
    // A 4 x 4 square; one hole over the left half, one over the top right
    // corner: what remains is [2, 4] x [0, 3) minus the band tolerance.
    const Region region({{0, 0}, {4, 0}, {4, 4}, {0, 4}},
                        {{{0, 0}, {2, 0}, {2, 4}, {0, 4}}, {{2, 3}, {4, 3}, {4, 4}, {2, 4}}}, false);
    SeedSequence seeds;
    const std::vector<Point> points = random_placement(region, 3000, seeds);
    ASSERT_EQ(points.size(), 3000U);
    double lowest_x = 4, highest_y = 0;
    for (const Point& p : points) {
        lowest_x = std::min(lowest_x, p.x);
        highest_y = std::max(highest_y, p.y);
        EXPECT_LT(p.x, 4);
    }
    EXPECT_GT(lowest_x, 2);
    EXPECT_LT(highest_y, 3);
    // Rejection keeps the draw uniform over what remains: the points spread
    // over the whole of it.
    EXPECT_LT(lowest_x, 2.05);
    EXPECT_GT(highest_y, 2.95);
}

TEST(RandomPlacement, StaysInsideANonConvexBorder) {
    // L-shape: the unit square without its top right quarter.
    const Region region({{0, 0}, {1, 0}, {1, 0.5}, {0.5, 0.5}, {0.5, 1}, {0, 1}}, {}, false);
    SeedSequence seeds;
    for (const Point& p : random_placement(region, 2000, seeds)) {
        EXPECT_FALSE(p.x > 0.5 && p.y > 0.5) << p.x << " " << p.y;
    }
}

TEST(RandomPlacement, CountsAtOrBelowZeroGiveNoPoints) {
    const Region region({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, false);
    SeedSequence seeds;
    EXPECT_TRUE(random_placement(region, 0, seeds).empty());
    EXPECT_TRUE(random_placement(region, -3, seeds).empty());
    EXPECT_EQ(random_placement(region, 1, seeds).size(), 1U);
}

TEST(RandomPlacement, DrawsXThenYFromTheMinimalStandardEngine) {
    // The standard library's minimal standard engine and uniform real
    // distribution implement the same canonical-number rule: they are an
    // independent oracle for the draws. A rectangle border accepts every
    // candidate off its left edge, so the points are the raw draws.
    const Region region({{-1, 2}, {3, 2}, {3, 2.5}, {-1, 2.5}}, {}, false);
    const std::uint64_t seed = SeedSequence(77).next();
    SeedSequence seeds(77);
    const std::vector<Point> points = random_placement(region, 50, seeds);

    std::minstd_rand0 engine(static_cast<std::uint32_t>(seed));
    std::uniform_real_distribution<double> xs(-1, 3), ys(2, 2.5);
    ASSERT_EQ(points.size(), 50U);
    for (const Point& p : points) {
        const double x = xs(engine);
        const double y = ys(engine);
        EXPECT_EQ(p, Point(x, y));
    }
}

TEST(RandomPlacement, SeedMakesPlacementsReproducibleAndCallsIndependent) {
    const Region region({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, false);
    SeedSequence seeds(12345);
    const std::vector<Point> first = random_placement(region, 20, seeds);
    const std::vector<Point> second = random_placement(region, 20, seeds);
    EXPECT_EQ(seeds.count(), 2U) << "one seed per placement";
    SeedSequence again(12345);
    EXPECT_EQ(random_placement(region, 20, again), first);
    EXPECT_NE(second, first);

    SeedSequence clock;
    EXPECT_NE(random_placement(region, 20, clock), random_placement(region, 20, clock))
        << "clock seeding repeats itself";
}

// Regions that fill almost none of their box: a sliver thinner than the
// containment test's band (no draw is ever accepted) and a frame around a
// hole that takes all but a hair of the border. The placement still ends,
// with every point in the region (by an independent containment test).
TEST(RandomPlacement, RegionsFillingAlmostNoneOfTheirBoxStillGetTheirPoints) {
    const double thin = std::ldexp(1.0, -40);
    const double hair = 2e-6;
    const struct {
        const char* name;
        Region region;
    } cases[] = {
        {"sliver", Region({{0, 0}, {1, 0}, {1, thin}, {0, thin}}, {}, true)},
        {"frame", Region({{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                         {{{hair, hair}, {1 - hair, hair}, {1 - hair, 1 - hair}, {hair, 1 - hair}}}, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeedSequence seeds(8);
        const std::vector<Point> points = random_placement(c.region, 6, seeds);
        ASSERT_EQ(points.size(), 6u);
        for (const Point& p : points) {
            EXPECT_TRUE(test_support::oracle_detail::in_region(c.region.border(), c.region.holes(), p, 1e-12))
                << p.x << " " << p.y;
        }
    }
}

}  // namespace

}  // namespace polycover
