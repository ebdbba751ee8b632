#include "voronoi/strip_cells.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/convex_clip.h"
#include "voronoi/diagram_checks.h"
#include "voronoi/generate_diagram.h"
#include "voronoi/half_plane_cells.h"

namespace polycover {

namespace {

BoundingBox unit_box() {
    BoundingBox box;
    box.add(Point(0, 0));
    box.add(Point(1, 1));
    return box;
}

// A hexagonal lattice over the unit square, rows a hair off the x axis and
// every site jittered by `jitter` spacings: rows of sites at nearly one
// height, as a lattice start gives them, which defeats the whole sweep now
// and then.
std::vector<Point> jittered_lattice(int per_row, double jitter, std::mt19937& rng) {
    std::uniform_real_distribution<double> shake(-jitter, jitter);
    const double spacing = 1.0 / per_row;
    std::vector<Point> sites;
    for (int row = 0; row * spacing * std::sqrt(3.0) / 2 < 1.0 + spacing; ++row) {
        for (int k = 0; k <= per_row; ++k) {
            const double x = (k + 0.5 * (row % 2)) * spacing;
            const double y = row * spacing * std::sqrt(3.0) / 2;
            sites.emplace_back(x - 1e-6 * y + shake(rng) * spacing, y + 1e-6 * x + shake(rng) * spacing);
        }
    }
    return sites;
}

std::vector<Point> uniform_sites(int count, double low, double high, std::mt19937& rng) {
    std::uniform_real_distribution<double> coordinate(low, high);
    std::vector<Point> sites;
    for (int k = 0; k < count; ++k) sites.emplace_back(coordinate(rng), coordinate(rng));
    return sites;
}

struct StripCase {
    std::string name;
    std::vector<Point> sites;
};

// Against the half-plane cuts of every site (another route to the same
// cells): within the unit square each strip cell has the area of the
// site's cell there, and every site across an edge of that cell is among
// its neighbours (which may hold more: sites across edges the cut to the
// box removed, as the whole diagram's lists do beyond the region).
TEST(StripCells, AgreeWithHalfPlaneCuts) {
    std::mt19937 rng(5);
    const std::vector<StripCase> cases{
        {"uniform", uniform_sites(6000, 0.0, 1.0, rng)},
        // Unconstrained centres stray out of the region's box.
        {"beyond the box", uniform_sites(5500, -0.05, 1.05, rng)},
        {"lattice", jittered_lattice(80, 1e-3, rng)},
        {"exact lattice", jittered_lattice(75, 0.0, rng)},
    };
    const Polygon unit{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    TaskPool pool(3);
    StripCells strips(pool);
    for (const StripCase& c : cases) {
        std::vector<Polygon> cells;
        std::vector<std::vector<int>> neighbours;
        ASSERT_TRUE(strips.build(c.sites, unit_box(), cells, &neighbours)) << c.name;
        Box box{0, 0, 1, 1};
        for (const Point& p : c.sites) {
            box = Box{std::min(box.left, p.x), std::min(box.bottom, p.y), std::max(box.right, p.x),
                      std::max(box.top, p.y)};
        }
        std::vector<Polygon> expected;
        std::vector<std::vector<int>> expected_neighbours;
        half_plane_cells(c.sites, box, expected, &expected_neighbours);
        ASSERT_EQ(cells.size(), c.sites.size()) << c.name;
        ASSERT_EQ(expected.size(), c.sites.size()) << c.name;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            ASSERT_NEAR(voronoi_test::signed_area(convex_clip_polygon(cells[i], unit)),
                        voronoi_test::signed_area(convex_clip_polygon(expected[i], unit)), 1e-12)
                << c.name << " " << i;
            for (int j : expected_neighbours[i]) {
                if (j < 0) continue;
                EXPECT_NE(std::find(neighbours[i].begin(), neighbours[i].end(), j), neighbours[i].end())
                    << c.name << " " << i << " " << j;
            }
            for (int j : neighbours[i]) {
                EXPECT_TRUE(j >= -1 && j < static_cast<int>(c.sites.size()) && j != static_cast<int>(i))
                    << c.name << " " << i << " " << j;
            }
        }
    }
}

// The cells depend on the sites alone: not on the number of threads, nor
// on which thread builds which strip, nor on the order the last build left.
TEST(StripCells, RepeatBitForBitOnAnyThreads) {
    std::mt19937 rng(8);
    const std::vector<Point> sites = jittered_lattice(80, 1e-3, rng);
    const std::vector<Point> shuffled = uniform_sites(static_cast<int>(sites.size()), 0.0, 1.0, rng);
    TaskPool alone(1);
    std::vector<Polygon> first;
    std::vector<std::vector<int>> first_neighbours;
    ASSERT_TRUE(StripCells(alone).build(sites, unit_box(), first, &first_neighbours));
    for (const int threads : {2, 3}) {
        TaskPool pool(threads);
        StripCells strips(pool);
        std::vector<Polygon> cells;
        std::vector<std::vector<int>> neighbours;
        ASSERT_TRUE(strips.build(shuffled, unit_box(), cells, &neighbours));
        ASSERT_TRUE(strips.build(sites, unit_box(), cells, &neighbours));
        EXPECT_EQ(cells, first) << threads;
        EXPECT_EQ(neighbours, first_neighbours) << threads;
    }
}

// What the strips cannot settle goes to the whole sweep: too few sites to
// split, and coincident sites (of which the whole diagram keeps one cell).
TEST(StripCells, LeaveToTheWholeDiagram) {
    std::mt19937 rng(2);
    TaskPool pool(2);
    StripCells strips(pool);
    std::vector<Polygon> cells;
    EXPECT_FALSE(strips.build(uniform_sites(4000, 0.0, 1.0, rng), unit_box(), cells, nullptr));
    std::vector<Point> sites = uniform_sites(6000, 0.0, 1.0, rng);
    sites.push_back(sites[1234]);
    EXPECT_FALSE(strips.build(sites, unit_box(), cells, nullptr));
    VoronoiSweep sweep;
    ASSERT_TRUE(voronoi_cells(sites, unit_box(), sweep, cells, nullptr, &strips));
    EXPECT_EQ(cells.size(), sites.size() - 1);
}

}  // namespace

}  // namespace polycover
