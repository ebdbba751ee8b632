/*
 * Tests the counting of hexagonal lattice cells that meet a region, and the search for a radius at
 * which at most n cells are needed. The counter's cells are compared with those found by building
 * the hexagons and intersecting them in GEOS. The radius found is then checked against the area
 * bound, against a slightly finer lattice, and by measuring how far the region reaches from the
 * centres.
 */
#include "search/covering_lattice.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "certify/covering_certificate.h"
#include "geos/geos_context.h"
#include "problem/random.h"
#include "search_fixture.h"
#include "support/coverage_oracle.h"

namespace polycover {

namespace {

using search_test::bundled_region;

// For hexagons with corners at distance R from the centre, neighbours in a row are sqrt(3) * R
// apart and rows are 1.5 * R apart.
constexpr double kSqrt3 = 1.7320508075688772;

// Turns p counterclockwise about the origin by an angle in radians.
Point turned(Point p, double angle) {
    return Point(std::cos(angle) * p.x - std::sin(angle) * p.y, std::sin(angle) * p.x + std::cos(angle) * p.y);
}

// The lattice's points whose hexagons GEOS finds meeting the region, over a
// range of indices wide enough for any cell that could.
std::vector<Point> geos_covering_cells(const Region& region, const HexagonalLattice& lattice) {
    // Declared before the geometries made with it, so it is destroyed after them.
    const geos::Context context;
    const geos::Geometry shape = geos::make_polygon(context, region.border(), region.holes());
    const BoundingBox& box = region.box();
    const Point centre((box.left + box.right) / 2, (box.bottom + box.top) / 2);
    const double spacing = kSqrt3 * lattice.radius;
    const double row_step = 1.5 * lattice.radius;
    // The offset is counted in lattice steps, not in lengths. A step of one row also moves half a
    // spacing sideways, so offset (0, 1) lands on a centre of the next row.
    const Point origin =
        centre +
        turned(Point(spacing * (lattice.offset.x + lattice.offset.y / 2), row_step * lattice.offset.y), lattice.angle);
    // The box's diagonal measured in rows, plus a margin of 3. A unit square at radius 0.3 gives
    // 1.414 / 0.45 + 3, about 6.1, so rows run from -6 to 6.
    const double reach = std::hypot(box.right - box.left, box.top - box.bottom) / row_step + 3;
    std::vector<Point> cells;
    for (int row = -static_cast<int>(reach); row <= reach; ++row) {
        for (int index = -static_cast<int>(reach) - row; index <= reach - row; ++index) {
            // Dividing by 2.0 keeps the half step of odd rows; integer division would put row 1
            // straight above row 0.
            const Point p = origin + turned(Point(spacing * (index + row / 2.0), row_step * row), lattice.angle);
            Polygon hexagon;
            for (int k = 0; k < 6; ++k) {
                // The corners start 30 degrees from the row direction and follow every 60 degrees,
                // so that flat sides face the neighbours in the row and adjoining cells share an
                // edge.
                const double a = lattice.angle + kTwoPi / 12 + k * kTwoPi / 6;
                hexagon.push_back(p + lattice.radius * Point(std::cos(a), std::sin(a)));
            }
            const geos::Geometry cell = geos::make_polygon(context, hexagon, {});
            // GEOS returns 1 for true, 0 for false and 2 for an error, so an error does not count
            // as a meeting. Cells that merely touch the region do count.
            if (GEOSIntersects_r(context.handle(), cell.get(), shape.get()) == 1) cells.push_back(p);
        }
    }
    return cells;
}

std::vector<Point> lattice_centres(const CoveringLatticeCounter& counter, Point offset, double radius) {
    std::vector<Point> centres;
    counter.centres(offset, radius, centres);
    return centres;
}

// Every point of `a` has one of `b` within the tolerance, and the sizes agree.
void expect_same_points(const std::vector<Point>& a, const std::vector<Point>& b, double tolerance) {
    // Equal sizes make the one-way search below enough: lattice centres lie at least sqrt(3) *
    // 0.04, about 0.069, apart, so two of them cannot match the same point within 1e-9.
    ASSERT_EQ(a.size(), b.size());
    for (const Point& p : a) {
        bool found = false;
        for (const Point& q : b) found = found || p.distance(q) < tolerance;
        EXPECT_TRUE(found) << p.x << " " << p.y;
    }
}

TEST(CoveringLatticeCounter, FindsTheCellsGeosFindsMeetingTheRegion) {
    // The fixed seed repeats the same lattices on each run.
    MinStdRandom rng(7);
    for (const char* name : {"Square", "Triangle", "LShape", "SquareHoles", "Irregular"}) {
        const Region region = bundled_region(name, false);
        for (int trial = 0; trial < 6; ++trial) {
            const HexagonalLattice lattice{rng.uniform(0.0, kTwoPi),
                                           Point(rng.uniform(0.0, 1.0), rng.uniform(0.0, 1.0)), rng.uniform(0.04, 0.3)};
            const CoveringLatticeCounter counter(region, lattice.angle);
            const std::vector<Point> centres = lattice_centres(counter, lattice.offset, lattice.radius);
            SCOPED_TRACE(std::string(name) + " trial " + std::to_string(trial));
            EXPECT_EQ(counter.count(lattice.offset, lattice.radius), static_cast<std::int64_t>(centres.size()));
            expect_same_points(centres, geos_covering_cells(region, lattice), 1e-9);
        }
    }
}

// A region smaller than one cell meets one, two or three of them, never none.
TEST(CoveringLatticeCounter, RegionInsideOneCellMeetsIt) {
    const Region region = bundled_region("Square", false);
    const CoveringLatticeCounter counter(region, 0.3);
    // At most three hexagons meet at a corner, and with sides of 50 the region is far too small to
    // reach a fourth.
    const std::int64_t cells = counter.count(Point(0.1, 0.2), 50.0);
    EXPECT_GE(cells, 1);
    EXPECT_LE(cells, 3);
}

TEST(CoveringLatticeRadius, NeedsAtMostNCellsAndCovers) {
    struct Case {
        const char* region;
        std::int64_t n;
    };
    for (const Case& c : {Case{"Square", 12}, Case{"Triangle", 7}, Case{"SquareHoles", 25}, Case{"LShape", 30}}) {
        const Region region = bundled_region(c.region, false);
        const CoveringLatticeCounter counter(region, 0.4);
        const Point offset(0.3, 0.6);
        const double radius = covering_lattice_radius(counter, offset, c.n);
        ASSERT_TRUE(std::isfinite(radius)) << c.region;
        // n hexagons of radius r have a total area of n * 1.5 * sqrt(3) * r^2, which cannot be
        // less than the region's. For a unit square and 12 cells, r is at least about 0.179.
        EXPECT_GE(radius, counter.area_bound_radius(c.n));
        const std::vector<Point> centres = lattice_centres(counter, offset, radius);
        EXPECT_LE(static_cast<std::int64_t>(centres.size()), c.n) << c.region;
        // Slightly finer, the lattice needs more cells: the bisection ended
        // at a change of the count.
        EXPECT_GT(counter.count(offset, radius * (1 - 1e-8)), c.n) << c.region;
        const double covered =
            test_support::brute_force_covering_radius(region.border(), region.holes(), centres).radius;
        // A point of a hexagon is at most the radius from its centre, so the cells that meet the
        // region must cover it at that radius, up to rounding.
        EXPECT_LE(covered, radius * (1 + 1e-9)) << c.region;
    }
}

// At a thousand circles the lattice alone comes within a few per cent of
// the hexagon bound, and its cells cover by the independent certificate.
TEST(CoveringLatticeRadius, ThousandCirclesOnTheSquareNearTheBound) {
    const Region region = bundled_region("Square", false);
    const CoveringLatticeCounter counter(region, 0.0);
    const double radius = covering_lattice_radius(counter, Point(0.25, 0.5), 1000);
    const double bound = counter.area_bound_radius(1000);
    // For a unit square the bound at 1000 cells is about 0.0196, so the radius has to stay below
    // about 0.0211.
    EXPECT_GT(bound / radius, 0.93);
    const std::vector<Point> centres = lattice_centres(counter, Point(0.25, 0.5), radius);
    EXPECT_LE(centres.size(), 1000u);
    const Certificate certificate = CoveringCertifier(region).certify(centres);
    EXPECT_LE(certificate.radius, radius * (1 + 1e-9));
}

TEST(CoveringLatticeRadius, NoCircleOrNoAreaGivesNoRadius) {
    const Region region = bundled_region("Square", false);
    const CoveringLatticeCounter counter(region, 0.0);
    EXPECT_TRUE(std::isinf(covering_lattice_radius(counter, Point(0.5, 0.5), 0)));
    // The three vertices lie on one line and enclose no area. The region is built directly because
    // the tagged reader refuses such a border.
    const Region line(Polygon{Point(0, 0), Point(1, 0), Point(2, 0)}, {}, false);
    EXPECT_TRUE(std::isinf(covering_lattice_radius(CoveringLatticeCounter(line, 0.0), Point(0.5, 0.5), 5)));
}

}  // namespace

}  // namespace polycover
