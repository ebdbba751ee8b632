#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "penalty/borders.h"
#include "penalty/cells.h"
#include "penalty/penalty.h"
#include "problem/state.h"
#include "region_scope.h"

namespace polycover {

namespace {

void expect_close(const std::vector<double>& a, const std::vector<double>& b, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) EXPECT_NEAR(a[k], b[k], 1e-9 * (1 + std::fabs(b[k]))) << k;
}

// While every clipped cell stays inside its site's square, each accelerated
// form returns what its exact twin returns, also after the sites have moved
// away from where update_borders saw them.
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegionScope scope(kUnitSquare, c.holes, c.radius);
        penalty_index = 100;
        std::vector<Point> sites = seeded_points(c.sites, c.seed);
        update_borders(sites, alpha);
        for (Point& p : sites) p += Point(0.003, -0.002);
        CellVertices cells;
        ASSERT_TRUE(build_clipped_cells(sites, CellClipping::whole_region, NeighbourLists::skip, cells));
        for (std::size_t i = 0; i < cells.size(); ++i) {
            for (const Point& v : cells[i]) {
                ASSERT_LT(std::fabs(v.x - sites[i].x), alpha * R - 0.01) << "cell " << i << " leaves its square";
                ASSERT_LT(std::fabs(v.y - sites[i].y), alpha * R - 0.01) << "cell " << i << " leaves its square";
            }
        }
        std::vector<double> x = decision_vector(sites);
        const std::size_t n = x.size();
        // Cells that need no cutting skip the clipper's rounding to 1e-10.
        EXPECT_NEAR(myvalue_acc(x.data(), n), myvalue(x.data(), n), 1e-9);
        expect_close(gradient_of(mygrad_acc, x, n), gradient_of(mygrad, x, n), n);

        std::vector<double> xr = decision_vector(sites, R * 0.9);
        EXPECT_NEAR(myvalueR_acc(xr.data(), n + 1), myvalueR(xr.data(), n + 1), 1e-9);
        expect_close(gradient_of(mygradR_acc, xr, n + 1), gradient_of(mygradR, xr, n + 1), n + 1);

        // The fixed-radius vertex-motion gradient is mygradR at r = R, without
        // the radius entry, which it must leave untouched.
        const std::vector<double> at_R = gradient_of(mygradR, decision_vector(sites, R), n + 1);
        std::vector<double> h(n + 1, -7.0);
        mygrad_h_acc(h.data(), x.data(), static_cast<long>(n));
        expect_close(h, at_R, n);
        EXPECT_EQ(h[n], -7.0);
    }
}

double excess_squared_over_corners(Point site, double left, double bottom, double right, double top, double r) {
    double f = 0;
    for (const Point& v : {Point(left, bottom), Point(right, bottom), Point(right, top), Point(left, top)}) {
        const double e = site.getDistance(v) - r;
        if (e > 0) f += e * e;
    }
    return f;
}

// Cells larger than their squares are cut at the squares' sides: the square
// corners and the points where the cell edge crosses a side replace the
// cell's far vertices.
TEST(AcceleratedPenalty, CellsLeavingTheirSquaresAreCutAtTheSides) {
    RegionScope scope(kUnitSquare, {}, 0.15);
    penalty_index = 100;
    const std::vector<Point> sites{{0.25, 0.5}, {0.45, 0.5}};
    update_borders(sites, 1);
    std::vector<double> x = decision_vector(sites);
    // Bisector x = 0.35; square of site 0 is [0.1, 0.4] x [0.35, 0.65].
    const double expected = excess_squared_over_corners(sites[0], 0.1, 0.35, 0.35, 0.65, R) +
                            excess_squared_over_corners(sites[1], 0.35, 0.35, 0.6, 0.65, R);
    EXPECT_NEAR(myvalue_acc(x.data(), 4), expected, 1e-12);
    EXPECT_GT(myvalue(x.data(), 4), expected + 0.1);

    // The crossing points lie on no region edge, so following the vertices
    // holds them fixed and both accelerated gradients agree.
    expect_close(gradient_of(mygrad_h_acc, x, 4), gradient_of(mygrad_acc, x, 4), 4);

    // Site 0's gradient is that of its cut rectangle's corners, held fixed.
    Point expected_gradient;
    for (const Point& v : {Point(0.1, 0.35), Point(0.35, 0.35), Point(0.35, 0.65), Point(0.1, 0.65)}) {
        const double dist = sites[0].getDistance(v);
        expected_gradient += (2 * (dist - R) / dist) * (sites[0] - v);
    }
    const std::vector<double> g = gradient_of(mygrad_acc, x, 4);
    EXPECT_NEAR(g[0], expected_gradient.x, 1e-12);
    EXPECT_NEAR(g[1], expected_gradient.y, 1e-12);
}

// A site whose square missed the region when the pieces were made has no
// coverage term for the whole run, wherever it goes.
TEST(AcceleratedPenalty, SiteWhoseSquareMissedTheRegionOnlyPaysTheBoundaryTerm) {
    RegionScope scope(kUnitSquare, {}, 0.2);
    update_borders({{0.5, 0.5}, {1.5, 0.5}}, 1);
    ASSERT_TRUE(borders[1].empty());
    std::vector<double> x{0.5, 0.5, 1.05, 0.5};
    const double site0 = excess_squared_over_corners({0.5, 0.5}, 0.3, 0.3, 0.7, 0.7, R);
    EXPECT_NEAR(myvalue_acc(x.data(), 4), site0 + 0.05 * 0.05, 1e-12);
    const std::vector<double> g = gradient_of(mygrad_acc, x, 4);
    EXPECT_NEAR(g[2], 0.1, 1e-12);
    EXPECT_NEAR(g[3], 0.0, 1e-12);
    EXPECT_GT(std::fabs(gradient_of(mygrad, x, 4)[2] - 0.1), 0.01);
}

}  // namespace

}  // namespace polycover
