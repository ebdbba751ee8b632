#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "penalty/cells.h"
#include "penalty_fixtures.h"

namespace polycover {

namespace {

using penalty_test::kUnitSquare;

// The cells keep a reference: a temporary region would dangle.
static_assert(std::is_constructible_v<ClippedCells, const Region&>);
static_assert(!std::is_constructible_v<ClippedCells, Region&&>);

double signed_area(const Polygon& p) {
    double a = 0;
    for (std::size_t j = 0; j < p.size(); ++j) a += p[j].det(p[(j + 1) % p.size()]);
    return a / 2;
}

const Polygon kCentralHole{{0.4, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.6}};

// Each site's pieces, read as signed path areas (holes of opposite sign).
TEST(ClippedCells, LocalPiecesAreTheRegionInsideEachSitesSquare) {
    struct Case {
        const char* name;
        Point site;
        double half_side;
        std::vector<double> path_areas;  // sorted, largest first
    };
    const std::vector<Case> cases{
        {"inside, away from the hole", {0.2, 0.8}, 0.1, {0.04}},
        {"square around the hole", {0.5, 0.5}, 0.15, {0.09, -0.04}},
        {"square across the border", {0.95, 0.5}, 0.1, {0.03}},
        {"farther than the half-side outside", {1.25, 0.5}, 0.1, {}},
        {"below the region", {0.5, -0.3}, 0.15, {}},
    };
    const Region region(kUnitSquare, {kCentralHole}, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClippedCells cells(region);
        cells.prepare_local_pieces({{0.1, 0.1}, c.site}, c.half_side);
        ASSERT_EQ(cells.local_pieces().size(), 2u);
        const std::vector<Polygon>& pieces = cells.local_pieces()[1];
        ASSERT_EQ(pieces.size(), c.path_areas.size());
        std::vector<double> areas;
        for (const Polygon& piece : pieces) areas.push_back(signed_area(piece));
        // The orientation of the whole set is the clipper's choice; only the
        // relative sign of outer and hole paths is fixed.
        if (!areas.empty() && areas.front() * c.path_areas.front() < 0) {
            for (double& a : areas) a = -a;
        }
        std::sort(areas.rbegin(), areas.rend());
        for (std::size_t k = 0; k < areas.size(); ++k) EXPECT_NEAR(areas[k], c.path_areas[k], 1e-12);
        for (const Polygon& piece : pieces) {
            for (const Point& v : piece) {
                EXPECT_LE(std::fabs(v.x - c.site.x), c.half_side + 1e-12);
                EXPECT_LE(std::fabs(v.y - c.site.y), c.half_side + 1e-12);
            }
        }
    }
}

TEST(ClippedCells, PreparingLocalPiecesReplacesThemAndIsRepeatable) {
    const Region region(kUnitSquare, {kCentralHole}, true);
    ClippedCells cells(region);
    const std::vector<Point> sites{{0.3, 0.3}, {0.7, 0.6}, {0.1, 0.9}};
    cells.prepare_local_pieces(sites, 0.41);
    const auto first = cells.local_pieces();
    ASSERT_EQ(first.size(), 3u);
    cells.prepare_local_pieces(sites, 0.41);
    EXPECT_EQ(cells.local_pieces(), first);
    cells.prepare_local_pieces({}, 0.41);
    EXPECT_TRUE(cells.local_pieces().empty());
}

// One site has no diagram; its cell is the whole region, and every side of
// the box it owns is a box edge.
TEST(ClippedCells, LoneSiteOwnsTheWholeRegion) {
    const Region region(kUnitSquare, {kCentralHole}, true);
    ClippedCells cells(region);
    CellVertices clipped{{{7, 7}}, {{8, 8}}};
    ASSERT_TRUE(cells.build({{0.3, 0.2}}, CellClipping::whole_region, NeighbourLists::rebuild, clipped));
    EXPECT_EQ(cells.neighbours(), (std::vector<std::vector<int>>{{-1, -1, -1, -1}}));
    ASSERT_EQ(clipped.size(), 1u);
    std::vector<Point> expected = kUnitSquare;
    expected.insert(expected.end(), kCentralHole.begin(), kCentralHole.end());
    const auto by_coordinates = [](const Point& a, const Point& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
    std::sort(expected.begin(), expected.end(), by_coordinates);
    std::sort(clipped[0].begin(), clipped[0].end(), by_coordinates);
    ASSERT_EQ(clipped[0].size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(clipped[0][k].x, expected[k].x, 1e-10) << k;
        EXPECT_NEAR(clipped[0][k].y, expected[k].y, 1e-10) << k;
    }
}

// Cells cannot be matched to their sites when coincident sites share one
// cell, nor clipped locally when the pieces were made for other sites.
TEST(ClippedCells, BuildFailsWithoutACellOrAPiecePerSite) {
    const Region region(kUnitSquare, {}, true);
    ClippedCells cells(region);
    CellVertices clipped;
    for (const CellClipping clipping : {CellClipping::whole_region, CellClipping::local_pieces}) {
        const std::vector<Point> coincident{{0.2, 0.5}, {0.8, 0.5}, {0.2, 0.5}};
        cells.prepare_local_pieces(coincident, 0.5);
        EXPECT_FALSE(cells.build(coincident, clipping, NeighbourLists::skip, clipped));
    }
    const std::vector<Point> sites{{0.25, 0.5}, {0.75, 0.5}};
    cells.prepare_local_pieces({{0.5, 0.5}}, 0.5);
    EXPECT_FALSE(cells.build(sites, CellClipping::local_pieces, NeighbourLists::skip, clipped));
    EXPECT_TRUE(cells.build(sites, CellClipping::whole_region, NeighbourLists::skip, clipped));
    cells.prepare_local_pieces(sites, 0.5);
    EXPECT_TRUE(cells.build(sites, CellClipping::local_pieces, NeighbourLists::skip, clipped));
}

// One builder for placement after placement (sizes up and down, a lone
// site, both clippings, with and without neighbour lists) gives what a fresh
// one gives: the diagram's sweep, the unclipped cells, the neighbour lists
// and the caller's vertex lists all keep storage from earlier placements,
// and none of its contents may show.
TEST(ClippedCells, ReusedBuildsGiveWhatFreshOnesGive) {
    const Region region(kUnitSquare, penalty_test::kTwoHoles, true);
    ClippedCells reused(region);
    CellVertices clipped;
    std::uint64_t seed = 5;
    for (const int n : {40, 3, 1, 25, 90, 2, 60}) {
        const std::vector<Point> sites = penalty_test::seeded_points(region, n, seed++);
        const double half_side = 1.2 / std::sqrt(static_cast<double>(n));
        reused.prepare_local_pieces(sites, half_side);
        for (const CellClipping clipping : {CellClipping::whole_region, CellClipping::local_pieces}) {
            for (const NeighbourLists lists : {NeighbourLists::rebuild, NeighbourLists::skip}) {
                SCOPED_TRACE(n);
                ClippedCells fresh(region);
                fresh.prepare_local_pieces(sites, half_side);
                CellVertices expected;
                ASSERT_TRUE(fresh.build(sites, clipping, lists, expected));
                ASSERT_TRUE(reused.build(sites, clipping, lists, clipped));
                EXPECT_EQ(clipped, expected);
                if (lists == NeighbourLists::rebuild) {
                    EXPECT_EQ(reused.neighbours(), fresh.neighbours());
                }
            }
        }
    }
}

}  // namespace

}  // namespace polycover
