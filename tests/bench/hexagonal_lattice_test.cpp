#include "hexagonal_lattice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <geos_c.h>
#include <gtest/gtest.h>

#include <polycover/polycover.h>

namespace polycover::bench {

namespace {

const double kSqrt3 = std::sqrt(3.0);

Ring rectangle(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

Ring disk(int corners) {
    Ring ring;
    for (int k = 0; k < corners; ++k) {
        const double angle = 2 * std::numbers::pi * k / corners;
        ring.push_back({std::cos(angle), std::sin(angle)});
    }
    return ring;
}

// GEOS as the oracle: the region as a prepared polygon, and every cell
// whose point lies within reach of the region's box as a hexagon polygon.
class GeosOracle {
public:
    explicit GeosOracle(const RegionRings& rings) : handle_(GEOS_init_r()) {
        std::vector<GEOSGeometry*> holes;
        for (const Ring& hole : rings.holes) holes.push_back(ring(hole));
        region_ = GEOSGeom_createPolygon_r(handle_, ring(rings.border), holes.data(), static_cast<unsigned>(holes.size()));
        prepared_ = GEOSPrepare_r(handle_, region_);
    }
    ~GeosOracle() {
        GEOSPreparedGeom_destroy_r(handle_, prepared_);
        GEOSGeom_destroy_r(handle_, region_);
        GEOS_finish_r(handle_);
    }
    GeosOracle(const GeosOracle&) = delete;
    GeosOracle& operator=(const GeosOracle&) = delete;

    bool cell_meets_region(const HexagonalLattice& lattice, LatticeIndex index) const {
        const Coordinate centre = lattice_point(lattice, index);
        Ring hexagon;
        for (int k = 0; k < 6; ++k) {
            const double direction = lattice.angle + std::numbers::pi / 6 + k * std::numbers::pi / 3;
            hexagon.push_back({centre.x + lattice.radius * std::cos(direction), centre.y + lattice.radius * std::sin(direction)});
        }
        GEOSGeometry* polygon = GEOSGeom_createPolygon_r(handle_, ring(hexagon), nullptr, 0);
        const bool meets = GEOSPreparedIntersects_r(handle_, prepared_, polygon) == 1;
        GEOSGeom_destroy_r(handle_, polygon);
        return meets;
    }

    // Every index whose point lies within the circumradius of the box; the
    // box's corners in lattice coordinates bound them.
    std::vector<LatticeIndex> cells_meeting(const HexagonalLattice& lattice, const RegionRings& rings) const {
        double min_x = rings.border[0].x, max_x = min_x, min_y = rings.border[0].y, max_y = min_y;
        for (const Coordinate& p : rings.border) {
            min_x = std::min(min_x, p.x - lattice.radius);
            max_x = std::max(max_x, p.x + lattice.radius);
            min_y = std::min(min_y, p.y - lattice.radius);
            max_y = std::max(max_y, p.y + lattice.radius);
        }
        const double reach = std::max(max_x - min_x, max_y - min_y) / (kSqrt3 * lattice.radius / 2) + 2;
        const Coordinate middle{(min_x + max_x) / 2, (min_y + max_y) / 2};
        const double step = kSqrt3 * lattice.radius;
        const double det = step * step * std::sin(std::numbers::pi / 3);
        const Coordinate a1{step * std::cos(lattice.angle), step * std::sin(lattice.angle)};
        const Coordinate a2{step * std::cos(lattice.angle + std::numbers::pi / 3), step * std::sin(lattice.angle + std::numbers::pi / 3)};
        const double dx = middle.x - lattice.origin.x;
        const double dy = middle.y - lattice.origin.y;
        const auto centre_i = static_cast<std::int64_t>(std::round((a2.y * dx - a2.x * dy) / det));
        const auto centre_j = static_cast<std::int64_t>(std::round((a1.x * dy - a1.y * dx) / det));
        const auto span = static_cast<std::int64_t>(std::ceil(reach));
        std::vector<LatticeIndex> cells;
        for (std::int64_t j = centre_j - span; j <= centre_j + span; ++j) {
            for (std::int64_t i = centre_i - span; i <= centre_i + span; ++i) {
                const Coordinate p = lattice_point(lattice, {i, j});
                if (p.x < min_x || p.x > max_x || p.y < min_y || p.y > max_y) continue;
                if (cell_meets_region(lattice, {i, j})) cells.push_back({i, j});
            }
        }
        return cells;
    }

private:
    GEOSGeometry* ring(const Ring& vertices) const {
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle_, static_cast<unsigned>(vertices.size() + 1), 2);
        for (std::size_t k = 0; k <= vertices.size(); ++k) {
            const Coordinate& p = vertices[k % vertices.size()];
            GEOSCoordSeq_setXY_r(handle_, sequence, static_cast<unsigned>(k), p.x, p.y);
        }
        return GEOSGeom_createLinearRing_r(handle_, sequence);
    }

    GEOSContextHandle_t handle_;
    GEOSGeometry* region_ = nullptr;
    const GEOSPreparedGeometry* prepared_ = nullptr;
};

struct NamedRegion {
    std::string name;
    RegionRings rings;
};

std::vector<NamedRegion> regions() {
    return {
        {"rectangle", {rectangle(0.0, 0.0, 2.0, 0.7), {}}},
        {"sliver", {rectangle(0.0, 0.0, 1.0, 0.004), {}}},
        {"square with holes", read_region(std::string(POLYCOVER_DATA_DIR) + "/SquareHoles.txt").rings},
        {"disk of 720 vertices", {disk(720), {}}},
        {"disk with a hole smaller than a cell", {disk(97), {rectangle(0.1, 0.1, 0.103, 0.102)}}},
        {"L shape, clockwise", {{{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, {}}},
    };
}

std::vector<std::tuple<std::int64_t, std::int64_t>> sorted(const std::vector<LatticeIndex>& cells) {
    std::vector<std::tuple<std::int64_t, std::int64_t>> pairs;
    for (const LatticeIndex& index : cells) pairs.emplace_back(index.j, index.i);
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

TEST(CellsMeetingRegion, MatchTheGeometryLibraryOnRandomLattices) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const NamedRegion& region : regions()) {
        const GeosOracle oracle(region.rings);
        for (const double radius : {0.4, 0.11, 0.037}) {
            for (int trial = 0; trial < 4; ++trial) {
                const HexagonalLattice lattice{{unit(random) - 0.5, unit(random) - 0.5}, unit(random) * 2 * std::numbers::pi, radius};
                const CellsMeetingRegion cells(lattice, region.rings);
                const auto expected = sorted(oracle.cells_meeting(lattice, region.rings));
                SCOPED_TRACE(region.name + " radius " + std::to_string(radius) + " trial " + std::to_string(trial));
                ASSERT_FALSE(expected.empty());
                EXPECT_EQ(cells.count(), expected.size());
                EXPECT_EQ(sorted(cells.cells()), expected);
            }
        }
    }
}

TEST(CellsMeetingRegion, CountTheCellsOfAnAlignedRectangleExactly) {
    // Unit radius, neighbours along x: row 0's cells are centred at
    // (sqrt(3) i, 0), pointed at top and bottom, and row 1's lowest vertices
    // are at y = 0.5, so the strip meets cells 0 to 5 of row 0 only.
    const HexagonalLattice lattice{{0.0, 0.0}, 0.0, 1.0};
    const RegionRings strip{rectangle(0.1, -0.2, 5 * kSqrt3 - 0.1, 0.2), {}};
    EXPECT_EQ(CellsMeetingRegion(lattice, strip).count(), 6U);
    // Bottom and top on rows 0 and 1, through their points: six cells of
    // row 0 and the five of row 1 centred between x = 0 and 5 sqrt(3).
    EXPECT_EQ(CellsMeetingRegion(lattice, {rectangle(0.1, 0.0, 5 * kSqrt3 - 0.1, 1.5), {}}).count(), 11U);
    // A point-like square around a lattice point meets one cell; around a
    // cell's vertex, three.
    EXPECT_EQ(CellsMeetingRegion(lattice, {rectangle(-1e-3, -1e-3, 1e-3, 1e-3), {}}).count(), 1U);
    const Coordinate vertex{kSqrt3 / 2, 0.5};
    EXPECT_EQ(CellsMeetingRegion(lattice, {rectangle(vertex.x - 1e-3, vertex.y - 1e-3, vertex.x + 1e-3, vertex.y + 1e-3), {}})
                  .count(),
              3U);
}

TEST(PlainLatticeBaseline, CoversTightlyWithAtMostNCircles) {
    for (const NamedRegion& region : regions()) {
        for (const int n : {7, 150}) {
            SCOPED_TRACE(region.name + " n " + std::to_string(n));
            const Baseline baseline = plain_lattice_baseline(region.rings, {n, 12, 3});
            const CellsMeetingRegion cells(baseline.lattice, region.rings);
            EXPECT_EQ(cells.count(), baseline.cells);
            EXPECT_LE(baseline.cells, static_cast<std::size_t>(n));
            EXPECT_GE(baseline.lattice.radius, hexagon_bound(region_area(region.rings), n));
            std::vector<Coordinate> centres;
            for (const LatticeIndex index : cells.cells()) centres.push_back(lattice_point(baseline.lattice, index));
            const Verification check = verify(region.rings, centres, baseline.lattice.radius);
            EXPECT_TRUE(check.covers) << check.covering_radius << " over " << baseline.lattice.radius;
            // Some cell vertex inside the region is a full radius from every point.
            if (n == 150) {
                EXPECT_GT(check.covering_radius, baseline.lattice.radius * (1 - 1e-9));
            }
        }
    }
}

TEST(PlainLatticeBaseline, RepeatsForASeedAndImprovesWithMoreTrials) {
    const RegionRings square{rectangle(0.0, 0.0, 1.0, 1.0), {}};
    const Baseline few = plain_lattice_baseline(square, {300, 5, 11});
    const Baseline again = plain_lattice_baseline(square, {300, 5, 11});
    const Baseline many = plain_lattice_baseline(square, {300, 40, 11});
    EXPECT_EQ(few.lattice.radius, again.lattice.radius);
    EXPECT_EQ(few.lattice.angle, again.lattice.angle);
    // The first trials are the same draws.
    EXPECT_LE(many.lattice.radius, few.lattice.radius);
    EXPECT_THROW(plain_lattice_baseline(square, {0, 5, 11}), std::invalid_argument);
}

TEST(HexagonBound, IsTheRadiusOfHexagonsOfTheAreaExactly) {
    // n hexagons of circumradius r have area n * 3 sqrt(3) / 2 * r^2.
    EXPECT_NEAR(hexagon_bound(3 * kSqrt3 / 2 * 4 * 0.25, 4), 0.5, 1e-15);
    EXPECT_DOUBLE_EQ(region_area(read_region(std::string(POLYCOVER_DATA_DIR) + "/SquareHoles.txt").rings), 0.8875);
    EXPECT_DOUBLE_EQ(region_area({{{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, {}}), 3.0);
}

}  // namespace

}  // namespace polycover::bench
