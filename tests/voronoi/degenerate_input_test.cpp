// Inputs the optimizer can produce but the sweep's geometry does not expect:
// coincident sites, non-finite or huge coordinates, sites outside the box,
// and very long inputs.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "voronoi/diagram_checks.h"
#include "voronoi/generate_diagram.h"

namespace polycover {

namespace {

using voronoi_test::brute_force_cell_area;
using voronoi_test::build;
using voronoi_test::signed_area;
using voronoi_test::within_far_cell_limit;

using voronoi_test::box_area;

// Small real-valued inputs against the brute force, with boxes that often
// miss most of the sites: every cell is the Voronoi cell within the box
// enlarged to all sites and vertices (and cut to the far-cell square),
// including cells that span three corners.
TEST(SitesOutsideTheBox, CellsPartitionTheEnlargedBoxAsTheBruteForceDoes) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    for (int case_number = 0; case_number < 300; ++case_number) {
        const int n = 2 + case_number % 7;
        std::vector<Point> sites;
        for (int k = 0; k < n; ++k) sites.emplace_back(coordinate(rng), coordinate(rng));
        const double cx = coordinate(rng), cy = coordinate(rng);
        const double half = std::uniform_real_distribution<double>(0.5, 30.0)(rng);
        const Box box{cx - half, cy - half, cx + half, cy + half};
        SCOPED_TRACE("case " + std::to_string(case_number));

        auto [diagram, closed] = build(sites, box);
        EXPECT_TRUE(closed);
        ASSERT_TRUE(voronoi_test::has_consistent_loops(diagram));
        const Box extent = voronoi_test::vertex_extent(diagram);
        for (const Point& p : sites) {
            EXPECT_TRUE(p.x >= extent.left && p.x <= extent.right && p.y >= extent.bottom && p.y <= extent.top);
        }
        const Box covered = within_far_cell_limit(extent);
        const std::vector<Polygon> polygons = diagram.result();
        ASSERT_EQ(polygons.size(), sites.size());
        double total = 0.0;
        for (std::size_t i = 0; i < sites.size(); ++i) {
            const double expected = brute_force_cell_area(sites, i, covered);
            EXPECT_NEAR(signed_area(polygons[i]), expected, 1e-9 * box_area(covered)) << "site " << i;
            total += signed_area(polygons[i]);
        }
        EXPECT_NEAR(total, box_area(covered), 1e-9 * box_area(covered));
        if (HasFailure()) break;
    }
}

// Rows whose heights differ by rounding noise below the 1e-10 tolerance, in
// random index order: the queue must still hand out each row right to left,
// or a later site splits an arc as if it lay left of an earlier one.
TEST(NearlyEqualHeights, JitteredRowsGiveTheTrueCells) {
    std::mt19937 rng(5);
    for (int case_number = 0; case_number < 300; ++case_number) {
        const int rows = 1 + case_number % 4;
        const int columns = 2 + (case_number / 4) % 5;
        std::vector<Point> sites;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const double jitter = std::uniform_int_distribution<int>(-4, 4)(rng) * 1e-11;
                const double shift = rng() % 3 == 0 ? 0.25 : 0.0;
                sites.emplace_back(c + (r % 2) * 0.5 + shift, r * 0.9 + jitter);
            }
        }
        std::shuffle(sites.begin(), sites.end(), rng);
        SCOPED_TRACE("case " + std::to_string(case_number));

        auto [diagram, closed] = build(sites, Box{-1, -1, 8, 5});
        EXPECT_TRUE(closed);
        ASSERT_TRUE(voronoi_test::has_consistent_loops(diagram));
        const Box covered = within_far_cell_limit(voronoi_test::vertex_extent(diagram));
        const std::vector<Polygon> polygons = diagram.result();
        ASSERT_EQ(polygons.size(), sites.size());
        for (std::size_t i = 0; i < sites.size(); ++i) {
            EXPECT_NEAR(signed_area(polygons[i]), brute_force_cell_area(sites, i, covered), 1e-9 * box_area(covered))
                << "site " << i;
        }
        if (HasFailure()) break;
    }
}

// Three heights each within the equal-height tolerance of another but the
// outer two just beyond it of each other, as the centres of cells along a
// straight border come out of the covering circles: the sweep meets them in
// an order its equal-height rules cannot close, and the cells must come from
// the fallback. Every point of the box lies in its nearest site's cell.
TEST(NearlyEqualHeights, HeightsEqualPairwiseButNotAcrossGiveTheTrueCells) {
    const std::vector<Point> sites{Point(0.62562045124999999, 0.99999999993878019),
                                   Point(0.66027578195000003, 0.99999999989651522),
                                   Point(0.69493111255000006, 0.99999999999651523)};
    BoundingBox box;
    box.add(Point(0, 0));
    box.add(Point(1, 1));
    VoronoiSweep sweep;
    std::vector<Polygon> cells;
    ASSERT_TRUE(voronoi_cells(sites, box, sweep, cells));
    ASSERT_EQ(cells.size(), sites.size());
    for (int i = 0; i <= 40; ++i) {
        for (int j = 0; j <= 40; ++j) {
            const Point p(0.6 + 0.1 * i / 40, 0.9 + 0.0999 * j / 40);
            std::size_t nearest = 0;
            for (std::size_t k = 1; k < sites.size(); ++k) {
                if (p.distance(sites[k]) < p.distance(sites[nearest])) nearest = k;
            }
            EXPECT_TRUE(p.is_in_polygon(cells[nearest])) << p.x << " " << p.y;
        }
    }
}

struct DuplicateCase {
    std::string name;
    std::vector<Point> distinct;
    // How often each distinct site occurs (cycled over the distinct sites).
    std::vector<int> copies;
};

std::vector<Point> grid(int columns, int rows, double dx, double dy, bool staggered) {
    std::vector<Point> points;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) points.emplace_back(c * dx + (staggered && r % 2 ? dx / 2 : 0), r * dy);
    }
    return points;
}

// Of the copies of one position exactly one keeps a cell, which is the cell
// the position has without copies; the others contribute no polygon. Grids and
// rows put copies on breakpoints and at equal heights, where the located arc
// is a neighbour of the copy's arc rather than that arc itself.
TEST(CoincidentSites, OneCopyKeepsTheCellTheOthersGetNone) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coordinate(0.0, 10.0);
    std::vector<Point> scattered;
    for (int k = 0; k < 40; ++k) scattered.emplace_back(coordinate(rng), coordinate(rng));
    const std::vector<DuplicateCase> cases{
        {"one pair", {{5, 5}, {2, 2}}, {2, 1}},
        {"a pair only", {{5, 5}}, {2}},
        {"three copies among others", {{5, 5}, {2, 2}, {8, 8}}, {3, 1, 1}},
        {"every grid point twice", grid(5, 5, 2, 2, false), {2}},
        {"grid with one to three copies", grid(6, 4, 1.5, 2, false), {1, 2, 3}},
        {"lattice rows with copies", grid(7, 6, 1.4, 1.2, true), {2, 1, 1, 3}},
        {"one row with copies", grid(9, 1, 1, 1, false), {1, 2}},
        {"one column with copies", grid(1, 9, 1, 1, false), {2, 1}},
        {"scattered with copies", scattered, {1, 2, 1, 1, 3}},
    };
    const Box box{-1, -1, 12, 12};
    for (const DuplicateCase& c : cases) {
        for (int shuffle = 0; shuffle < 5; ++shuffle) {
            SCOPED_TRACE(c.name + ", order " + std::to_string(shuffle));
            std::vector<Point> sites;
            for (std::size_t k = 0; k < c.distinct.size(); ++k) {
                sites.insert(sites.end(), c.copies[k % c.copies.size()], c.distinct[k]);
            }
            if (shuffle > 0) std::shuffle(sites.begin(), sites.end(), rng);

            auto [diagram, closed] = build(sites, box);
            EXPECT_TRUE(closed);
            ASSERT_TRUE(voronoi_test::has_consistent_loops(diagram));
            const std::vector<Polygon> polygons = diagram.result();
            const std::vector<Polygon> reference = build(c.distinct, box).diagram.result();
            ASSERT_EQ(polygons.size(), c.distinct.size() == 1 ? 0u : c.distinct.size());

            std::vector<int> cells_per_position(c.distinct.size(), 0);
            std::size_t polygon = 0;
            for (std::uint64_t i = 0; i < diagram.site_count(); ++i) {
                if (diagram.cell(i)->outer_component == nullptr) continue;
                const auto k = static_cast<std::size_t>(std::find(c.distinct.begin(), c.distinct.end(), sites[i]) -
                                                        c.distinct.begin());
                ++cells_per_position[k];
                EXPECT_NEAR(signed_area(polygons[polygon]), signed_area(reference[k]), 1e-9) << "site " << i;
                ++polygon;
            }
            if (c.distinct.size() > 1) {
                EXPECT_EQ(cells_per_position, std::vector<int>(c.distinct.size(), 1));
            }
        }
    }
}

// NaN or infinity anywhere: no sweep at all, so no half-edge and no polygon;
// the caller sees fewer polygons than sites. Huge finite values overflow the
// geometry but must still terminate.
TEST(NonFiniteSites, GiveADiagramWithoutCellsAndStaleNeighboursAreCleared) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Point> ordinary{{1, 1}, {5, 2}, {3, 7}, {8, 8}};
    for (const Point& bad : {Point(nan, 2), Point(2, nan), Point(inf, 2), Point(2, -inf), Point(nan, nan)}) {
        for (std::size_t position = 0; position <= ordinary.size(); position += 2) {
            SCOPED_TRACE(::testing::PrintToString(bad) + " at " + std::to_string(position));
            std::vector<Point> sites = ordinary;
            sites.insert(sites.begin() + static_cast<std::ptrdiff_t>(position), bad);
            auto [diagram, closed] = build(sites, Box{0, 0, 10, 10});
            EXPECT_TRUE(diagram.half_edges().empty());
            EXPECT_TRUE(diagram.vertices().empty());
            EXPECT_TRUE(diagram.result().empty());
            std::vector<std::vector<int>> neighbors{{1, 2}};
            EXPECT_TRUE(diagram.result_with_neighbors(neighbors).empty());
            EXPECT_TRUE(neighbors.empty());
        }
    }
    for (const Point& huge : {Point(1e300, 5), Point(5, -1e300), Point(1e300, 1e300), Point(1e-300, 5)}) {
        SCOPED_TRACE(::testing::PrintToString(huge));
        std::vector<Point> sites = ordinary;
        sites.push_back(huge);
        auto [diagram, closed] = build(sites, Box{0, 0, 10, 10});
        std::vector<std::vector<int>> neighbors;
        EXPECT_LE(diagram.result().size(), sites.size());
        EXPECT_LE(diagram.result_with_neighbors(neighbors).size(), sites.size());
    }
}

// Nothing in the sweep, the bounding or the extraction recurses, so the
// longest beach line (a row: every site splits the arc of the previous one,
// leaving 2n arcs) and a lattice of 100000 sites are fine.
TEST(LargeInputs, HundredThousandSitesGiveConsistentCells) {
    constexpr int n = 100000;
    const std::vector<std::pair<std::string, std::vector<Point>>> inputs{
        {"row", grid(n, 1, 1.0, 1.0, false)}, {"staggered lattice", grid(400, 250, 1.0, 0.8660254037844386, true)}};
    for (const auto& [name, sites] : inputs) {
        SCOPED_TRACE(name);
        const Box box{-1, -1, 400, 400};
        auto [diagram, closed] = build(sites, box);
        EXPECT_TRUE(closed);
        ASSERT_TRUE(voronoi_test::has_consistent_loops(diagram));
        std::vector<std::vector<int>> neighbors;
        const std::vector<Polygon> polygons = diagram.result_with_neighbors(neighbors);
        ASSERT_EQ(polygons.size(), sites.size());
        ASSERT_EQ(neighbors.size(), sites.size());
        double total = 0.0;
        for (const Polygon& polygon : polygons) total += signed_area(polygon);
        const Box covered = within_far_cell_limit(voronoi_test::vertex_extent(diagram));
        EXPECT_NEAR(total, box_area(covered), 1e-9 * box_area(covered));
    }
}

}  // namespace

}  // namespace polycover
