#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "penalty/cells.h"
#include "penalty/coverage_penalty.h"
#include "penalty/decision_vector.h"
#include "penalty_fixtures.h"

namespace polycover {

namespace {

using penalty_test::gradient_of;
using penalty_test::kTwoHoles;
using penalty_test::kUnitSquare;
using penalty_test::seeded_points;
using penalty_test::value_of;

void expect_close(const std::vector<double>& a, const std::vector<double>& b, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) EXPECT_NEAR(a[k], b[k], 1e-9 * (1 + std::fabs(b[k]))) << k;
}

// While every clipped cell stays inside its site's square, each accelerated
// form returns what its exact twin returns, also after the sites have moved
// away from where the local pieces were made.
TEST(AcceleratedPenalty, EqualsItsTwinWhileCellsStayInTheirSquares) {
    struct Case {
        const char* name;
        std::vector<Polygon> holes;
        int sites;
        std::uint64_t seed;
        double radius;
    };
    const std::vector<Case> cases{
        {"unit square", {}, 12, 5, 0.2},
        {"two holes", kTwoHoles, 14, 6, 0.18},
    };
    const double alpha = 2.55;
    const double weight = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Region region(kUnitSquare, c.holes, true);
        const double R = c.radius;
        std::vector<Point> sites = seeded_points(region, c.sites, c.seed);
        CoveragePenalty accelerated(region);
        accelerated.prepare_local_pieces(sites, R * alpha);
        CoveragePenalty exact(region);
        for (Point& p : sites) p += Point(0.003, -0.002);
        CellVertices cells;
        ClippedCells whole(region);
        ASSERT_TRUE(whole.build(sites, CellClipping::whole_region, NeighbourLists::skip, cells));
        for (std::size_t i = 0; i < cells.size(); ++i) {
            for (const Point& v : cells[i]) {
                ASSERT_LT(std::fabs(v.x - sites[i].x), alpha * R - 0.01) << "cell " << i << " leaves its square";
                ASSERT_LT(std::fabs(v.y - sites[i].y), alpha * R - 0.01) << "cell " << i << " leaves its square";
            }
        }
        const std::vector<double> x = to_decision_vector(sites);
        const std::size_t n = x.size();
        accelerated.set_mode(fixed_radius_mode(R, CellClipping::local_pieces));
        exact.set_mode(fixed_radius_mode(R, CellClipping::whole_region));
        // Cells that need no cutting skip the clipper's rounding to 1e-10.
        EXPECT_NEAR(value_of(accelerated, x), value_of(exact, x), 1e-9);
        expect_close(gradient_of(accelerated, x), gradient_of(exact, x), n);

        const std::vector<double> xr = to_decision_vector(sites, R * 0.9);
        accelerated.set_mode(radius_variable_mode(weight, CellClipping::local_pieces));
        exact.set_mode(radius_variable_mode(weight, CellClipping::whole_region));
        EXPECT_NEAR(value_of(accelerated, xr), value_of(exact, xr), 1e-9);
        expect_close(gradient_of(accelerated, xr), gradient_of(exact, xr), n + 1);

        // The fixed-radius vertex-motion gradient is the radius-variable one
        // at r = R, without the radius entry, which it must leave untouched.
        const std::vector<double> at_R = gradient_of(exact, to_decision_vector(sites, R));
        accelerated.set_mode(fixed_radius_mode(R, CellClipping::local_pieces, GradientKind::vertex_motion));
        const std::vector<double> h = gradient_of(accelerated, x, n + 1);
        expect_close(h, at_R, n);
        EXPECT_EQ(h[n], -7.0);
    }
}

double excess_squared_over_corners(Point site, double left, double bottom, double right, double top, double r) {
    double f = 0;
    for (const Point& v : {Point(left, bottom), Point(right, bottom), Point(right, top), Point(left, top)}) {
        const double e = site.distance(v) - r;
        if (e > 0) f += e * e;
    }
    return f;
}

// Cells larger than their squares are cut at the squares' sides: the square
// corners and the points where the cell edge crosses a side replace the
// cell's far vertices.
TEST(AcceleratedPenalty, CellsLeavingTheirSquaresAreCutAtTheSides) {
    const Region region(kUnitSquare, {}, true);
    const double R = 0.15;
    const std::vector<Point> sites{{0.25, 0.5}, {0.45, 0.5}};
    CoveragePenalty accelerated(region);
    accelerated.prepare_local_pieces(sites, R);
    accelerated.set_mode(fixed_radius_mode(R, CellClipping::local_pieces));
    CoveragePenalty exact(region);
    exact.set_mode(fixed_radius_mode(R, CellClipping::whole_region));
    const std::vector<double> x = to_decision_vector(sites);
    // Bisector x = 0.35; square of site 0 is [0.1, 0.4] x [0.35, 0.65].
    const double expected = excess_squared_over_corners(sites[0], 0.1, 0.35, 0.35, 0.65, R) +
                            excess_squared_over_corners(sites[1], 0.35, 0.35, 0.6, 0.65, R);
    EXPECT_NEAR(value_of(accelerated, x), expected, 1e-12);
    EXPECT_GT(value_of(exact, x), expected + 0.1);

    // Site 0's gradient is that of its cut rectangle's corners, held fixed.
    Point expected_gradient;
    for (const Point& v : {Point(0.1, 0.35), Point(0.35, 0.35), Point(0.35, 0.65), Point(0.1, 0.65)}) {
        const double dist = sites[0].distance(v);
        expected_gradient += (2 * (dist - R) / dist) * (sites[0] - v);
    }
    const std::vector<double> g = gradient_of(accelerated, x);
    EXPECT_NEAR(g[0], expected_gradient.x, 1e-12);
    EXPECT_NEAR(g[1], expected_gradient.y, 1e-12);

    // The crossing points lie on no region edge, so following the vertices
    // holds them fixed and both accelerated gradients agree.
    accelerated.set_mode(fixed_radius_mode(R, CellClipping::local_pieces, GradientKind::vertex_motion));
    expect_close(gradient_of(accelerated, x), g, 4);
}

// A site whose square missed the region when the pieces were made has no
// coverage term for the whole run, wherever it goes.
TEST(AcceleratedPenalty, SiteWhoseSquareMissedTheRegionOnlyPaysTheBoundaryTerm) {
    const Region region(kUnitSquare, {}, true);
    const double R = 0.2;
    CoveragePenalty accelerated(region);
    accelerated.prepare_local_pieces({{0.5, 0.5}, {1.5, 0.5}}, R);
    ASSERT_EQ(accelerated.local_pieces().size(), 2u);
    ASSERT_TRUE(accelerated.local_pieces()[1].empty());
    accelerated.set_mode(fixed_radius_mode(R, CellClipping::local_pieces));
    const std::vector<double> x{0.5, 0.5, 1.05, 0.5};
    const double site0 = excess_squared_over_corners({0.5, 0.5}, 0.3, 0.3, 0.7, 0.7, R);
    EXPECT_NEAR(value_of(accelerated, x), site0 + 0.05 * 0.05, 1e-12);
    const std::vector<double> g = gradient_of(accelerated, x);
    EXPECT_NEAR(g[2], 0.1, 1e-12);
    EXPECT_NEAR(g[3], 0.0, 1e-12);
    CoveragePenalty exact(region);
    exact.set_mode(fixed_radius_mode(R, CellClipping::whole_region));
    EXPECT_GT(std::fabs(gradient_of(exact, x)[2] - 0.1), 0.01);
}

}  // namespace

}  // namespace polycover
