// Two sites 4e-8 above the box's lower side, 0.5 apart: the edge between
// them meets the side 5.7e-8 below their common vertex. Extraction once
// merged vertices closer than 1e-7, which cut a sliver along the side off
// both cells: the points of the sliver then lay in no cell at all.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "voronoi/diagram_checks.h"

namespace polycover {

namespace {

using voronoi_test::brute_force_cell_area;
using voronoi_test::build;
using voronoi_test::signed_area;

TEST(CloseVertices, AreKeptSoThatTheCellsTileTheBox) {
    const std::vector<Point> sites{{0.2500000095, 4.485e-08},
                                   {0.375000018058179, 0.216506410725854},
                                   {0.749999946355425, 0.432966580308221},
                                   {0.375024713493187, 0.649504819376045},
                                   {0.750000003, 3.365e-08}};
    auto [diagram, closed] = build(sites, Box{0, 0, 1, 0.86602540378443864676});
    ASSERT_TRUE(closed);
    const Box extent = voronoi_test::vertex_extent(diagram);
    const std::vector<Polygon> polygons = diagram.result();
    ASSERT_EQ(polygons.size(), sites.size());
    for (std::size_t i = 0; i < sites.size(); ++i) {
        EXPECT_NEAR(signed_area(polygons[i]), brute_force_cell_area(sites, i, extent), 1e-14) << "site " << i;
    }
    // The edge between sites 0 and 4 reaches the lower side in both cells.
    for (std::size_t i : {0u, 4u}) {
        bool reaches = false;
        for (const Point& v : polygons[i]) reaches = reaches || (v.y == extent.bottom && std::fabs(v.x - 0.5) < 1e-7);
        EXPECT_TRUE(reaches) << "site " << i;
    }
}

}  // namespace

}  // namespace polycover
