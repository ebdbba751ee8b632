#include "search/spacing.h"

#include <vector>

#include <gtest/gtest.h>

#include "geometry/close_pairs.h"

namespace polycover {

namespace {

const Polygon kUnitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

TEST(SpacedPlacement, PartsEveryPairLeavingTheFixedSitesAndTheRegion) {
    // A cluster in a corner: under the constraint the pushes meet the border
    // and must go on from where the projection leaves the centres.
    const std::vector<Point> clustered{{0.02, 0.02}, {0.03, 0.01}, {0.01, 0.03}, {0.05, 0.05}, {0.5, 0.5}, {0.5, 0.5}};
    for (const bool constrained : {false, true}) {
        SCOPED_TRACE(constrained ? "constrained" : "free");
        const Region region(kUnitSquare, {}, constrained);
        const std::optional<std::vector<Point>> spaced = spaced_placement(region, clustered, 1, 0.2);
        ASSERT_TRUE(spaced);
        EXPECT_EQ((*spaced)[0], clustered[0]);
        EXPECT_TRUE(close_pairs(*spaced, 1, 0.2).empty());
        if (constrained) {
            for (const Point& p : *spaced) EXPECT_TRUE(region.contains(p) || region.distance(p) == 0.0);
        }
    }
}

TEST(SpacingFits, RefusesOnlyWhatTheGrownRegionCannotHold) {
    // Discs of radius 0.15 about centres in the unit square lie in the square
    // grown by 0.15, of area 1 + 4 * 0.15 + pi 0.15^2 = 1.6707: at most 23.
    struct Case {
        bool constrained;
        long long count;
        bool fits;
    };
    for (const Case& c : {Case{true, 23, true}, Case{true, 24, false}, Case{true, 4, true}, Case{false, 1000, true}}) {
        SCOPED_TRACE(testing::Message() << c.count << (c.constrained ? " constrained" : " free"));
        EXPECT_EQ(spacing_fits(Region(kUnitSquare, {}, c.constrained), c.count, 0.3), c.fits);
    }
}

}  // namespace

}  // namespace polycover
