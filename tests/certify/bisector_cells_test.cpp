#include "certify/bisector_cells.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "certify/placement_file.h"

namespace polycover {

namespace {

double area(const Polygon& polygon) {
    double twice = 0.0;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) twice += polygon[j].det(polygon[i]);
    return twice / 2;
}

// Whether p is strictly inside the counter-clockwise convex polygon, or on it
// to `tolerance`.
bool in_convex(const Polygon& polygon, Point p, double tolerance) {
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point edge = polygon[i] - polygon[j];
        if (edge.det(p - polygon[j]) < -tolerance * edge.norm()) return false;
    }
    return true;
}

double nearest(const std::vector<Point>& sites, Point p) {
    double best = std::numeric_limits<double>::infinity();
    for (const Point& s : sites) best = std::min(best, s.distance(p));
    return best;
}

struct Sites {
    const char* name;
    std::vector<Point> sites;
};

// The square's quarter points a few units in the 15th digit apart from
// cocircular, where the library's diagram turned a cell inside out; a 5 x 5
// lattice as nearly cocircular, where a cut rounded a vertex off convex; two
// sites 1e-15 apart; a row of sites, all bisectors parallel; random sites.
std::vector<Sites> site_sets() {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> coordinate(-0.5, 1.5);
    std::vector<Point> scattered;
    for (int i = 0; i < 60; ++i) scattered.emplace_back(coordinate(random), coordinate(random));
    return {
        {"NearlyCocircular",
         {{0.25, 0.75},
          {0.250000000000001, 0.25},
          {0.749999999999998, 0.750000000000003},
          {0.750000000000001, 0.250000000000001}}},
        {"NearlyCoincident", {{0.3, 0.3}, {0.3 + 1e-15, 0.3}, {0.7, 0.6}}},
        {"NearlyCocircularLattice",
         read_placement_file(POLYCOVER_FIXTURE_DIR "/placements/SquareBisectorCellRoundedOffConvex.txt").centres},
        {"Row", {{0.1, 0.5}, {0.3, 0.5}, {0.5, 0.5}, {0.7, 0.5}, {0.9, 0.5}}},
        {"Scattered", scattered},
    };
}

class BisectorCells : public ::testing::TestWithParam<Sites> {};

// Against brute force: every cell is convex (to rounding) and
// counter-clockwise, every
// vertex is as near its own site as the nearest site is, the cells' areas add
// up to the box's, and a random point lies in the cell of its nearest site
// (when no other site is about as near).
TEST_P(BisectorCells, AreTheNearestSiteRegionsAndTileTheBox) {
    const std::vector<Point>& sites = GetParam().sites;
    const Point low(-1, -1), high(2, 2);
    const std::vector<Polygon> cells = bisector_cells(sites, low, high);
    ASSERT_EQ(cells.size(), sites.size());
    double total = 0.0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].empty()) continue;
        EXPECT_GE(area(cells[i]), 0.0) << i;
        total += area(cells[i]);
        for (const Point& v : cells[i]) {
            EXPECT_NEAR(v.distance(sites[i]), nearest(sites, v), 1e-14) << i;
            EXPECT_TRUE(in_convex(cells[i], v, 1e-15)) << i;
        }
    }
    EXPECT_NEAR(total, 9.0, 1e-12);
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> coordinate(-1, 2);
    for (int trial = 0; trial < 2000; ++trial) {
        const Point p(coordinate(random), coordinate(random));
        std::size_t owner = 0;
        for (std::size_t i = 1; i < sites.size(); ++i) {
            if (sites[i].distance(p) < sites[owner].distance(p)) owner = i;
        }
        // Where two sites are about as near, rounding decides which one is.
        bool tied = false;
        for (std::size_t i = 0; i < sites.size(); ++i) {
            tied |= i != owner && sites[i].distance(p) - sites[owner].distance(p) < 1e-12;
        }
        if (!tied) {
            EXPECT_TRUE(in_convex(cells[owner], p, 1e-12)) << trial;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, BisectorCells, ::testing::ValuesIn(site_sets()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace polycover
