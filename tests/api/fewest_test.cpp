/*
 * Runs fewest() on a unit square and an equilateral triangle whose best coverings are known. It
 * expects the smallest circle count that reaches a given radius, a covering that verify()
 * confirms, and evidence that one circle fewer falls short. Refused radii are checked last.
 */
#include <cmath>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "polycover/polycover.h"

namespace polycover {

namespace {

const RegionRings kUnitSquare{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}};
const RegionRings kTriangle{{{0, 0}, {1, 0}, {0.5, 0.86602540378443864676}}, {}};

CoverOptions quick() {
    CoverOptions options;
    options.runs = 1;
    options.cycles = 2;
    options.seed = 1;
    return options;
}

// The best known coverings: the square's 4 (0.35355) and 5 (0.32616), the
// triangle's 5 (0.25) and 6 (0.19245).
TEST(Fewest, FindsTheCountsOfTheKnownCoverings) {
    struct Case {
        const char* name;
        const RegionRings& region;
        double radius;
        int n;
        // A floor under the best radius with one circle fewer: 0.35 on the square needs 5, because
        // 4 reach only 0.35355.
        double fewer_at_least;
    };
    for (const Case& c :
         {Case{"square at 0.36", kUnitSquare, 0.36, 4, 0.5}, Case{"square at 0.35", kUnitSquare, 0.35, 5, 0.3535},
          Case{"triangle at 0.2", kTriangle, 0.2, 6, 0.25}}) {
        SCOPED_TRACE(c.name);
        const FewestResult result = fewest(c.region, c.radius, quick());
        ASSERT_TRUE(result.reached);
        EXPECT_EQ(result.n, c.n);
        EXPECT_LE(result.cover.radius, c.radius);
        EXPECT_TRUE(verify(c.region, result.cover.centres, c.radius).covers);
        ASSERT_TRUE(result.fewer_radius);
        EXPECT_GT(*result.fewer_radius, c.radius);
        // The slack lets rounding pass where the floor is itself the optimum, as with the
        // triangle's 0.25.
        EXPECT_GE(*result.fewer_radius, c.fewer_at_least * (1 - 1e-6));
    }
}

TEST(Fewest, CountsOnlyTheCirclesAddedToFixedSites) {
    CoverOptions options = quick();
    // Two quarter centres are given; the other two complete a covering of radius 0.35355, within
    // 0.36.
    options.fixed_sites = {{0.25, 0.25}, {0.75, 0.75}};
    const FewestResult result = fewest(kUnitSquare, 0.36, options);
    ASSERT_TRUE(result.reached);
    EXPECT_EQ(result.n, 2);
    EXPECT_EQ(result.cover.centres.size(), 4u);
    EXPECT_THROW(fewest(kUnitSquare, 0.0, quick()), std::invalid_argument);
    EXPECT_THROW(fewest(kUnitSquare, INFINITY, quick()), std::invalid_argument);
}

}  // namespace

}  // namespace polycover
