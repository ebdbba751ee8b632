/*
 * Checks how update_borders cuts the region down to each site's square of half-side alpha * R and
 * leaves the resulting paths in the shared borders, one entry per site. The call receives only
 * sites and alpha, so a RegionScope must first set the region and R. One test compares path areas
 * with hand-worked ones, the other calls it repeatedly.
 */
#include "penalty/borders.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "problem/state.h"
#include "region_scope.h"

namespace polycover {

namespace {

// Shoelace sum, closed by the modulo; the sign gives the orientation and an empty path yields 0.
double signed_area(const Polygon& p) {
    double a = 0;
    for (std::size_t j = 0; j < p.size(); ++j) a += p[j].getDet(p[(j + 1) % p.size()]);
    return a / 2;
}

const Polygon kCentralHole{{0.4, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.6}};

// Each site's pieces, read as signed path areas (holes of opposite sign).
TEST(UpdateBorders, SquarePiecesPerSite) {
    struct Case {
        const char* name;
        Point site;
        double alpha;
        std::vector<double> path_areas;  // sorted, largest first
    };
    // At alpha 1.5 the square has side 0.3 and encloses the hole: paths of 0.09 and -0.04. At x =
    // 0.95 only 0.85 to 1 remains, so 0.15 * 0.2 = 0.03.
    const std::vector<Case> cases{
        {"inside, away from the hole", {0.2, 0.8}, 1, {0.04}},
        {"square around the hole", {0.5, 0.5}, 1.5, {0.09, -0.04}},
        {"square across the border", {0.95, 0.5}, 1, {0.03}},
        {"farther than alpha * R outside", {1.25, 0.5}, 1, {}},
        {"below the region", {0.5, -0.3}, 1.5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegionScope scope(kUnitSquare, {kCentralHole}, 0.1);
        // The leading site makes the tested one index 1, so pieces filed under the wrong site show
        // up.
        update_borders({{0.1, 0.1}, c.site}, c.alpha);
        ASSERT_EQ(borders.size(), 2u);
        const std::vector<Polygon>& pieces = borders[1];
        ASSERT_EQ(pieces.size(), c.path_areas.size());
        std::vector<double> areas;
        for (const Polygon& piece : pieces) areas.push_back(signed_area(piece));
        // The orientation of the whole set is Clipper's choice; only the
        // relative sign of outer and hole paths is fixed.
        if (!areas.empty() && areas.front() * c.path_areas.front() < 0) {
            // Flip before sorting, because the expected list is descending: {-0.09, 0.04} has to
            // become {0.09, -0.04}.
            for (double& a : areas) a = -a;
        }
        std::sort(areas.rbegin(), areas.rend());
        for (std::size_t k = 0; k < areas.size(); ++k) EXPECT_NEAR(areas[k], c.path_areas[k], 1e-12);
        for (const Polygon& piece : pieces) {
            for (const Point& v : piece) {
                EXPECT_LE(std::fabs(v.x - c.site.x), c.alpha * R + 1e-12);
                EXPECT_LE(std::fabs(v.y - c.site.y), c.alpha * R + 1e-12);
            }
        }
    }
}

TEST(UpdateBorders, ReplacesBordersAndIsRepeatable) {
    RegionScope scope(kUnitSquare, {kCentralHole}, 0.2);
    const std::vector<Point> sites{{0.3, 0.3}, {0.7, 0.6}, {0.1, 0.9}};
    update_borders(sites, 2.05);
    // A copy, since the next call overwrites borders.
    const auto first = borders;
    ASSERT_EQ(first.size(), 3u);
    update_borders(sites, 2.05);
    EXPECT_EQ(borders.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(borders[i].size(), first[i].size());
        for (std::size_t k = 0; k < first[i].size(); ++k) EXPECT_EQ(borders[i][k], first[i][k]);
    }
    // No sites must leave no entries from the previous call.
    update_borders({}, 2.05);
    EXPECT_TRUE(borders.empty());
}

}  // namespace

}  // namespace polycover
