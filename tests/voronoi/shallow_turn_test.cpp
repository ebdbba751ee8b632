// Sites along a lattice row that runs next to a straight border turn by a
// small angle from one to the next: their circle events are real, the
// vertices far away. Whether such a turn makes an event must not depend on
// the scale of the coordinates, or the arc that should go stays on the beach
// line and the unbounded edges cross.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "voronoi/diagram_checks.h"

namespace polycover {

namespace {

namespace check = voronoi_test;

// Three neighbours of one row of a turned lattice after the local search, in
// the unit square at 10^5 circles; their turn is 1.4e-4 of the product of
// their distances, and the circle through them reaches 24 units up.
const std::vector<Point> kRowOfThree{{0.016989872714613576, 0.0031117306378605904},
                                     {0.013582798866623794, 0.0031117567177447129},
                                     {0.010177225460049379, 0.0031122681860851547}};

std::vector<Point> scaled(const std::vector<Point>& sites, double scale) {
    std::vector<Point> out;
    for (const Point& p : sites) out.push_back(scale * p);
    return out;
}

// The rows of a hexagonal lattice of the given spacing turned by 1e-6 rad,
// within the unit square, each site moved by noise of `noise` times the
// spacing, as the descent leaves a lattice start.
std::vector<Point> turned_lattice(double spacing, double noise, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(-noise * spacing, noise * spacing);
    const double turn = 1e-6;
    const double row_step = spacing * std::sqrt(3.0) / 2;
    std::vector<Point> sites;
    for (int row = 0; row * row_step <= 1.0; ++row) {
        for (int k = 0; (k + 0.5 * (row % 2)) * spacing <= 1.0; ++k) {
            const double x = (k + 0.5 * (row % 2)) * spacing;
            const double y = row * row_step;
            sites.emplace_back(x * std::cos(turn) - y * std::sin(turn) + jitter(rng),
                               y * std::cos(turn) + x * std::sin(turn) + jitter(rng));
        }
    }
    return sites;
}

TEST(ShallowTurn, RowSitesGetTheTrueCellsAtEveryScale) {
    struct Case {
        std::string name;
        std::vector<Point> sites;
        Box box;
    };
    const std::vector<Case> cases{
        {"row of three", kRowOfThree, Box{0, 0, 1, 1}},
        {"row of three, scaled by 1e-3", scaled(kRowOfThree, 1e-3), Box{0, 0, 1e-3, 1e-3}},
        {"row of three, scaled by 100", scaled(kRowOfThree, 100), Box{0, 0, 100, 100}},
        {"turned lattice, spacing 0.1", turned_lattice(0.1, 1e-7, 1), Box{0, 0, 1, 1}},
        {"turned lattice, spacing 0.05, noisy", turned_lattice(0.05, 1e-5, 2), Box{0, 0, 1, 1}},
        {"turned lattice, spacing 0.06, noisier", turned_lattice(0.06, 1e-4, 3), Box{0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [diagram, closed] = check::build(c.sites, c.box);
        EXPECT_TRUE(closed);
        ASSERT_TRUE(check::has_consistent_loops(diagram));
        const Box covered = check::within_far_cell_limit(check::vertex_extent(diagram));
        const std::vector<Polygon> polygons = diagram.result();
        ASSERT_EQ(polygons.size(), c.sites.size());
        double total = 0.0;
        for (std::size_t i = 0; i < c.sites.size(); ++i) {
            EXPECT_NEAR(check::signed_area(polygons[i]), check::brute_force_cell_area(c.sites, i, covered),
                        1e-9 * check::box_area(covered))
                << "site " << i;
            total += check::signed_area(polygons[i]);
        }
        EXPECT_NEAR(total, check::box_area(covered), 1e-9 * check::box_area(covered));
    }
}

}  // namespace

}  // namespace polycover
