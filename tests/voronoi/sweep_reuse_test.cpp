// A sweep reused for one diagram after another, with the cells read into
// lists kept between diagrams, as the penalty and the Voronoi iteration use
// it.
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "voronoi/diagram_checks.h"

namespace polycover {

namespace {

std::vector<Point> random_sites(std::mt19937& rng, int n) {
    std::uniform_real_distribution<double> coordinate(0.0, 10.0);
    std::vector<Point> sites;
    for (int k = 0; k < n; ++k) sites.emplace_back(coordinate(rng), coordinate(rng));
    return sites;
}

// Rows of sites at equal heights, the case the sweep's tie rules are for.
std::vector<Point> grid_sites(int side) {
    std::vector<Point> sites;
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) sites.emplace_back(1.0 + i, 1.0 + j);
    }
    return sites;
}

// Nothing of an earlier diagram (records, arcs, pending events, box slots,
// longer cell or neighbour lists) may leak into the next: each must be the
// one a fresh sweep builds. Sizes alternate, so storage grown for a long
// input serves short ones and the other way round, and the degenerate inputs
// leave cells empty, the sweep without half-edges or a cell beyond the far
// limit in between.
TEST(SweepReuse, EachDiagramIsTheOneAFreshSweepBuilds) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937 rng(11);
    const std::vector<std::vector<Point>> inputs{
        random_sites(rng, 300),
        random_sites(rng, 3),
        {},
        {{5, 5}},
        grid_sites(7),
        {{1, 1}, {4, 2}, {1, 1}, {2, 6}, {4, 2}},
        {{1, 1}, {nan, 2}, {3, 3}},
        random_sites(rng, 1000),
        {{0, 5}, {5, 5 + 1e-9}, {10, 5}},
        random_sites(rng, 40),
        grid_sites(12),
        random_sites(rng, 2),
    };
    const Box box{0, 0, 10, 10};
    VoronoiSweep sweep;
    std::vector<Polygon> cells;
    std::vector<std::vector<int>> neighbours;
    std::vector<Polygon> plain_cells;
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        SCOPED_TRACE("input " + std::to_string(k));
        const voronoi_test::Built fresh = voronoi_test::build(inputs[k], box);
        sweep.construct(inputs[k]);
        EXPECT_EQ(sweep.close_against_box(box), fresh.closed);
        const VoronoiDiagram& diagram = sweep.diagram();
        ASSERT_TRUE(voronoi_test::has_consistent_loops(diagram));
        EXPECT_EQ(diagram.site_count(), inputs[k].size());
        EXPECT_EQ(diagram.half_edges().size(), fresh.diagram.half_edges().size());
        EXPECT_EQ(diagram.vertices().size(), fresh.diagram.vertices().size());

        std::vector<std::vector<int>> fresh_neighbours;
        const std::vector<Polygon> fresh_cells = fresh.diagram.result_with_neighbors(fresh_neighbours);
        diagram.result_with_neighbors_into(cells, neighbours);
        EXPECT_EQ(cells, fresh_cells);
        EXPECT_EQ(neighbours, fresh_neighbours);
        diagram.result_into(plain_cells);
        EXPECT_EQ(plain_cells, fresh_cells);
    }
}

// The diagram handed over by take_diagram keeps working, and the sweep starts
// the next diagram from no storage at all.
TEST(SweepReuse, ATakenDiagramOutlivesTheNextSweep) {
    std::mt19937 rng(12);
    const std::vector<Point> first = random_sites(rng, 50);
    const std::vector<Point> second = random_sites(rng, 80);
    const Box box{0, 0, 10, 10};
    VoronoiSweep sweep;
    sweep.construct(first);
    ASSERT_TRUE(sweep.close_against_box(box));
    const VoronoiDiagram taken = sweep.take_diagram();
    sweep.construct(second);
    ASSERT_TRUE(sweep.close_against_box(box));
    EXPECT_TRUE(voronoi_test::has_consistent_loops(taken));
    EXPECT_EQ(taken.result(), voronoi_test::build(first, box).diagram.result());
    EXPECT_EQ(sweep.diagram().result(), voronoi_test::build(second, box).diagram.result());
}

}  // namespace

}  // namespace polycover
