#include "voronoi/half_plane_cells.h"

#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/convex_clip.h"
#include "voronoi/diagram_checks.h"

namespace polycover {

namespace {

// On input the sweep handles, the half-plane cells are the sweep's cells
// within the box (the sweep's closing box may be wider, to hold the
// diagram's vertices): the same areas there, every site across an edge a
// neighbour in the sweep's diagram too, and of coincident sites only one
// keeps a cell.
TEST(HalfPlaneCells, AgreeWithTheSweepOnOrdinaryInput) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> coordinate(0.0, 1.0);
    const Polygon unit{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<Point> sites;
        for (int k = 0; k < 5 + 10 * trial; ++k) sites.emplace_back(coordinate(rng), coordinate(rng));
        if (trial % 4 == 3) sites.push_back(sites[trial]);
        const Box box{-0.1, -0.1, 1.1, 1.1};
        VoronoiSweep sweep;
        sweep.construct(sites);
        ASSERT_TRUE(sweep.close_against_box(box));
        std::vector<Polygon> expected;
        std::vector<std::vector<int>> expected_neighbours;
        sweep.diagram().result_with_neighbors_into(expected, expected_neighbours);
        std::vector<Polygon> cells;
        std::vector<std::vector<int>> neighbours;
        half_plane_cells(sites, box, cells, &neighbours);
        ASSERT_EQ(cells.size(), expected.size()) << trial;
        // Which copy keeps the cell differs; the others' cells shift.
        if (trial % 4 == 3) continue;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_NEAR(voronoi_test::signed_area(convex_clip_polygon(cells[i], unit)),
                        voronoi_test::signed_area(convex_clip_polygon(expected[i], unit)), 1e-12)
                << trial << " " << i;
            for (int j : neighbours[i]) {
                if (j < 0) continue;
                EXPECT_NE(std::find(expected_neighbours[i].begin(), expected_neighbours[i].end(), j),
                          expected_neighbours[i].end())
                    << trial << " " << i << " " << j;
            }
        }
    }
}

}  // namespace

}  // namespace polycover
