#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "api_fixtures.h"
#include "polycover/polycover.h"

namespace polycover {

namespace {

using ::testing::HasSubstr;

using api_test::quick;
using api_test::rectangle;

const RegionRings kUnitSquare = rectangle(0, 0, 1, 1);

VerifyOptions with_zones(const CoverOptions& cover) {
    VerifyOptions options;
    options.constrained = cover.constrained;
    options.sites_in = cover.sites_in;
    options.sites_outside = cover.sites_outside;
    return options;
}

// The middle third of the square is a strip no centre may stand in, with the
// constraint flag or without it: the circles must reach over it.
TEST(SitingZones, NoCentreStandsInAForbiddenStrip) {
    for (const bool constrained : {false, true}) {
        SCOPED_TRACE(constrained);
        CoverOptions options = quick(4);
        options.constrained = constrained;
        options.sites_outside = {rectangle(1.0 / 3, -1, 2.0 / 3, 2)};
        const CoverResult result = cover(kUnitSquare, options);
        for (const Coordinate& c : result.centres) {
            EXPECT_FALSE(c.x > 1.0 / 3 + 1e-12 && c.x < 2.0 / 3 - 1e-12) << c.x << " " << c.y;
            if (constrained) {
                EXPECT_TRUE(c.x >= -1e-12 && c.x <= 1 + 1e-12 && c.y >= -1e-12 && c.y <= 1 + 1e-12);
            }
        }
        const Verification verification = verify(kUnitSquare, result.centres, result.radius, with_zones(options));
        EXPECT_TRUE(verification.covers);
        EXPECT_TRUE(verification.outside.empty());
        // The optimal centres, in the middles of the quarters, keep out of
        // the strip: it costs nothing.
        EXPECT_NEAR(result.radius, std::sqrt(2.0) / 4, 1e-7);
    }
}

// A strip wide enough to hold the optimal centres pushes them to its sides,
// at a larger radius that the check still accepts.
TEST(SitingZones, AWideStripCostsRadiusAndStaysCertified) {
    CoverOptions options = quick(4);
    options.constrained = true;
    options.sites_outside = {rectangle(0.2, -1, 0.8, 2)};
    const CoverResult result = cover(kUnitSquare, options);
    for (const Coordinate& c : result.centres) EXPECT_TRUE(c.x <= 0.2 + 1e-12 || c.x >= 0.8 - 1e-12) << c.x;
    EXPECT_GT(result.radius, std::sqrt(2.0) / 4 + 1e-3);
    EXPECT_TRUE(verify(kUnitSquare, result.centres, result.radius, with_zones(options)).covers);
    EXPECT_FALSE(verify(kUnitSquare, result.centres, std::sqrt(2.0) / 4, with_zones(options)).covers);
}

// Existing sites stand where they were built: one in the forbidden strip,
// one outside the square, are kept under either flag, and only the new
// centres keep out of the strip (and under the constraint, in the square).
TEST(SitingZones, ExistingSitesAreKeptWhereNoNewOneMayStand) {
    const std::vector<Coordinate> sites{{0.5, 0.5}, {1.5, 0.5}};
    for (const bool constrained : {false, true}) {
        SCOPED_TRACE(constrained);
        CoverOptions options = quick(3);
        options.constrained = constrained;
        options.fixed_sites = sites;
        options.sites_outside = {rectangle(1.0 / 3, -1, 2.0 / 3, 2)};
        const CoverResult result = cover(kUnitSquare, options);
        ASSERT_EQ(result.centres.size(), 5u);
        for (std::size_t i = 0; i < sites.size(); ++i) {
            EXPECT_EQ(result.centres[i].x, sites[i].x);
            EXPECT_EQ(result.centres[i].y, sites[i].y);
        }
        for (std::size_t i = sites.size(); i < result.centres.size(); ++i) {
            const Coordinate& c = result.centres[i];
            EXPECT_FALSE(c.x > 1.0 / 3 + 1e-12 && c.x < 2.0 / 3 - 1e-12) << c.x << " " << c.y;
            if (constrained) {
                EXPECT_TRUE(c.x >= -1e-12 && c.x <= 1 + 1e-12) << c.x;
            }
        }
        VerifyOptions check = with_zones(options);
        check.fixed = sites.size();
        const Verification kept = verify(kUnitSquare, result.centres, result.radius, check);
        EXPECT_TRUE(kept.covers);
        EXPECT_TRUE(kept.outside.empty());
        // Read as new centres, the same two break the rules.
        check.fixed = 0;
        const Verification as_new = verify(kUnitSquare, result.centres, result.radius, check);
        EXPECT_FALSE(as_new.covers);
        EXPECT_EQ(as_new.outside, (constrained ? std::vector<std::size_t>{0, 1} : std::vector<std::size_t>{0}));
    }
}

// Centres only in a square beside the covered one, not touching it: the
// circles reach across the gap.
TEST(SitingZones, SitesInADisjointZoneStillCover) {
    CoverOptions options = quick(3);
    options.sites_in = {rectangle(2, 0, 3, 1)};
    const CoverResult result = cover(kUnitSquare, options);
    for (const Coordinate& c : result.centres) {
        EXPECT_GE(c.x, 2 - 1e-12);
        EXPECT_LE(c.x, 3 + 1e-12);
    }
    const Verification verification = verify(kUnitSquare, result.centres, result.radius, with_zones(options));
    EXPECT_TRUE(verification.covers);
    // The square's far side lies 2 from the zone.
    EXPECT_GE(result.radius, 2.0);
    // The same centres fail the check once a zone forbids where they are.
    VerifyOptions forbidden;
    forbidden.sites_outside = {rectangle(1.5, -1, 3.5, 2)};
    const Verification refused = verify(kUnitSquare, result.centres, result.radius, forbidden);
    EXPECT_FALSE(refused.covers);
    EXPECT_EQ(refused.outside.size(), 3u);
}

TEST(SitingZones, AnEmptySitingAreaIsRefused) {
    CoverOptions options = quick(2);
    options.constrained = true;
    options.sites_in = {rectangle(2, 0, 3, 1)};
    EXPECT_THAT([&] { cover(kUnitSquare, options); },
                ::testing::ThrowsMessage<std::invalid_argument>(HasSubstr("sites: the siting area is empty")));
    options.sites_in.clear();
    options.sites_outside = {rectangle(-1, -1, 2, 2)};
    EXPECT_THAT([&] { cover(kUnitSquare, options); },
                ::testing::ThrowsMessage<std::invalid_argument>(HasSubstr("sites: the siting area is empty")));
}

}  // namespace

}  // namespace polycover
