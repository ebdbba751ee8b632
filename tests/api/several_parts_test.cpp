#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "api_fixtures.h"
#include "polycover/polycover.h"

namespace polycover {

namespace {

RegionRings square_at(double x) { return api_test::rectangle(x, 0, x + 1, 1); }

using api_test::quick;

// Two parts apart take the circles as their areas do, each circle a
// half-unit square's: one circle reaching over the gap would need a radius
// above 1, and any other split needs more. Each part is then checked on its
// own, so that neither was left to the other's circles.
TEST(SeveralParts, PartsApartShareTheCirclesByTheirAreasAtTheSquaresRadius) {
    struct Case {
        RegionRings first;
        double right;  // of the first part; the second lies 3 beyond
        int n;
        int in_first;
    };
    for (const Case& c : {Case{square_at(0), 1, 8, 4}, Case{api_test::rectangle(0, 0, 2, 1), 2, 12, 8}}) {
        SCOPED_TRACE(c.n);
        const RegionRings second = square_at(c.right + 3);
        RegionRings region = c.first;
        region.more_parts.push_back(second);
        const CoverResult result = cover(region, quick(c.n));
        EXPECT_NEAR(result.radius, std::sqrt(2.0) / 4, 1e-7);
        int in_first = 0;
        for (const Coordinate& coordinate : result.centres) in_first += coordinate.x < c.right + 1.5 ? 1 : 0;
        EXPECT_EQ(in_first, c.in_first);
        EXPECT_TRUE(verify(region, result.centres, result.radius).covers);
        EXPECT_TRUE(verify(c.first, result.centres, result.radius).covers);
        EXPECT_TRUE(verify(second, result.centres, result.radius).covers);
    }
}

TEST(SeveralParts, ACoastAndItsIslandsAreEachCovered) {
    const LoadedRings coast = read_region(std::string(POLYCOVER_FIXTURE_DIR) + "/regions/coast_islands.wkt");
    ASSERT_EQ(coast.rings.more_parts.size(), 3u);
    for (const bool constrained : {false, true}) {
        SCOPED_TRACE(constrained);
        CoverOptions options = quick(12);
        options.constrained = constrained;
        const CoverResult result = cover(coast, options);
        const Verification whole = verify(coast.rings, result.centres, result.radius, constrained);
        EXPECT_TRUE(whole.covers);
        EXPECT_LE(whole.covering_radius, result.radius * (1 + 1e-12));
        for (const RegionRings& island : coast.rings.more_parts) {
            EXPECT_TRUE(verify(island, result.centres, result.radius).covers);
        }
    }
}

// One circle round the first square covers it and nothing of the second:
// half the area, the second square the one gap.
TEST(SeveralParts, TheCoveredShareCountsEveryPart) {
    RegionRings region = square_at(0);
    region.more_parts.push_back(square_at(4));
    VerifyOptions options;
    options.coverage = true;
    const Verification verification = verify(region, {{0.5, 0.5}}, std::sqrt(0.5), options);
    ASSERT_TRUE(verification.coverage);
    const CoverageReport& coverage = *verification.coverage;
    EXPECT_FALSE(verification.covers);
    EXPECT_LE(coverage.share_low, 0.5);
    EXPECT_GE(coverage.share_high, 0.5);
    EXPECT_LE(coverage.share_high - coverage.share_low, 1e-9 * coverage.share_high);
    EXPECT_DOUBLE_EQ(coverage.region_area, 2);
    ASSERT_EQ(coverage.uncovered.size(), 1u);
    double left = 4;
    for (const Coordinate& c : coverage.uncovered[0].border) left = std::min(left, c.x);
    EXPECT_EQ(left, 4);
    EXPECT_NEAR(coverage.largest_uncovered_distance, std::hypot(4.5, 0.5) - std::sqrt(0.5), 1e-12);
}

TEST(SeveralParts, OverlappingPartsAreRefused) {
    RegionRings region = square_at(0);
    region.more_parts.push_back(square_at(0.5));
    EXPECT_THAT([&] { cover(region, quick(2)); },
                ::testing::ThrowsMessage<std::invalid_argument>(::testing::HasSubstr("parts 1 and 2 overlap")));
}

}  // namespace

}  // namespace polycover
