/*
 * Checks how polygons that cross the 180 degree meridian are cut. Each case goes through
 * antimeridian_parts, and the resulting parts are measured with the shoelace helpers for side,
 * ring direction, total area and number of holes.
 */
#include "regionio/antimeridian.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

// Shoelace formula: positive for a counterclockwise ring, negative for a clockwise one. The modulo
// joins the last vertex to the first, so rings come without a repeated end point. The unit square
// sums to 2 and gives 1.
double signed_area(const Polygon& ring) {
    double twice = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) twice += ring[i].det(ring[(i + 1) % ring.size()]);
    return twice / 2;
}

// The polygon's area on the plane it came unwrapped from: the parts' areas
// add up to it, so nothing is lost or doubled at the cut.
double area(const RegionPart& polygon) {
    double total = std::fabs(signed_area(polygon.border));
    for (const Polygon& hole : polygon.holes) total -= std::fabs(signed_area(hole));
    return total;
}

TEST(AntimeridianParts, APolygonAcrossIsCutIntoPartsOnEitherSideAndOneThatIsNotStaysWhole) {
    const RegionPart away{{{10, 0}, {11, 0}, {11, 1}, {10, 1}}, {{{10.2, 0.2}, {10.2, 0.4}, {10.4, 0.4}}}};
    const std::vector<RegionPart> whole = antimeridian_parts(away);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].border, away.border);
    EXPECT_EQ(whole[0].holes, away.holes);

    // Areas are in square degrees: the box is 2 wide and 2 high, so 4; the hole across takes 1 x 1
    // and leaves 3; the eastern one takes 0.3 x 1 and leaves 3.7.
    const struct {
        const char* name;
        RegionPart polygon;
        double area;
        std::size_t holes;
    } cases[] = {
        {"a box", {{{179, -1}, {-179, -1}, {-179, 1}, {179, 1}}, {}}, 4, 0},
        // The hole across too: each side keeps its half as a notch of the border.
        {"a box with a hole across",
         {{{179, -1}, {-179, -1}, {-179, 1}, {179, 1}}, {{{179.5, -0.5}, {179.5, 0.5}, {-179.5, 0.5}, {-179.5, -0.5}}}},
         3,
         0},
        {"a box with a hole on the east side",
         {{{179, -1}, {-179, -1}, {-179, 1}, {179, 1}}, {{{-179.8, -0.5}, {-179.8, 0.5}, {-179.5, 0.5}, {-179.5, -0.5}}}},
         3.7,
         1},
        {"clockwise, starting east", {{{-179, 1}, {-179, -1}, {179, -1}, {179, 1}}, {}}, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<RegionPart> parts = antimeridian_parts(c.polygon);
        ASSERT_EQ(parts.size(), 2u);
        double total = 0;
        std::size_t holes = 0;
        for (const RegionPart& part : parts) {
            const auto [west, east] = std::minmax_element(part.border.begin(), part.border.end(),
                                                          [](Point a, Point b) { return a.x < b.x; });
            EXPECT_TRUE((west->x >= -180 && east->x <= -179) || (west->x >= 179 && east->x <= 180));
            // Borders come out counterclockwise and holes clockwise whatever the input's
            // direction, which the clockwise case puts to the test.
            EXPECT_GT(signed_area(part.border), 0);
            for (const Polygon& hole : part.holes) EXPECT_LT(signed_area(hole), 0);
            total += area(part);
            holes += part.holes.size();
        }
        EXPECT_NEAR(total, c.area, 1e-9);
        EXPECT_EQ(holes, c.holes);
    }
}

}  // namespace

}  // namespace polycover
