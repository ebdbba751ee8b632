#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "penalty/boundary_term.h"
#include "penalty/cells.h"
#include "penalty/coverage_penalty.h"
#include "penalty/coverage_term.h"
#include "penalty/decision_vector.h"
#include "penalty_fixtures.h"

namespace polycover {

namespace {

using penalty_test::kTwoHoles;
using penalty_test::kUnitSquare;

// Seeded placements at a radius below their covering radius, so that many
// cell vertices of every kind (region corners, boundary crossings, Voronoi
// vertices, hole corners) carry an excess.
struct Scenario {
    const char* name;
    std::vector<Polygon> holes;
    int sites;
    std::uint64_t seed;
    double radius;
    bool constraint;
    // When set, site 0 is moved here (outside the region).
    bool outside;
    Point site0;
    // The border, when not the unit square.
    Polygon border = {};
};

// A disk of many edges: most vertices of the cells along it are its corners.
Polygon many_cornered_disk() {
    Polygon disk;
    for (int k = 0; k < 240; ++k) {
        const double angle = 2 * 3.14159265358979323846 * k / 240;
        disk.emplace_back(0.5 + 0.5 * std::cos(angle), 0.5 + 0.5 * std::sin(angle));
    }
    return disk;
}

const std::vector<Scenario> kScenarios{
    {"unit square, 6 sites", {}, 6, 11, 0.2, true, false, {}},
    {"unit square, 10 sites", {}, 10, 12, 0.15, true, false, {}},
    {"unit square, 25 sites", {}, 25, 13, 0.1, true, false, {}},
    {"two holes, 8 sites", kTwoHoles, 8, 21, 0.18, true, false, {}},
    {"two holes, 16 sites", kTwoHoles, 16, 22, 0.12, true, false, {}},
    {"two holes, 30 sites", kTwoHoles, 30, 23, 0.08, true, false, {}},
    {"centre outside, constrained", kTwoHoles, 9, 31, 0.15, true, true, {1.1, 0.45}},
    {"centre outside, unconstrained", kTwoHoles, 9, 32, 0.15, false, true, {1.3, 0.55}},
    {"many-cornered disk, 12 sites", {}, 12, 41, 0.12, true, false, {}, many_cornered_disk()},
    {"many-cornered disk, 40 sites", {}, 40, 45, 0.06, true, false, {}, many_cornered_disk()},
};

Region region_of(const Scenario& s) { return Region(s.border.empty() ? kUnitSquare : s.border, s.holes, s.constraint); }

std::vector<Point> placement(const Region& region, const Scenario& s) {
    std::vector<Point> points = penalty_test::seeded_points(region, s.sites, s.seed);
    if (s.outside) points[0] = s.site0;
    return points;
}

// Largest deviation of g from central differences of f, relative to the
// largest entry of g.
template <class F>
double relative_deviation(const std::vector<double>& g, std::vector<double> x, F f, double h) {
    double scale = 0, worst = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        const double xk = x[k];
        x[k] = xk + h;
        const double up = f(x);
        x[k] = xk - h;
        const double down = f(x);
        x[k] = xk;
        worst = std::max(worst, std::fabs(g[k] - (up - down) / (2 * h)));
        scale = std::max(scale, std::fabs(g[k]));
    }
    return worst / scale;
}

// The vertex-motion gradient follows the true derivative of the penalty,
// radius entry included, in every form that uses it. On local pieces the
// cells' vertices follow it as long as the cells stay inside their sites'
// squares, as they do in squares of five radii.
TEST(PenaltyGradient, VertexMotionGradientMatchesCentralDifferences) {
    double worst = 0;
    for (const penalty_test::PenaltyForm& form : penalty_test::kAllForms) {
        if (form.gradient != GradientKind::vertex_motion) continue;
        for (const Scenario& s : kScenarios) {
            SCOPED_TRACE(std::string(form.name) + ", " + s.name);
            const Region region = region_of(s);
            const std::vector<Point> points = placement(region, s);
            CoveragePenalty penalty(region);
            penalty.set_mode(form.mode(s.radius, 100));
            penalty.prepare_local_pieces(points, 5 * s.radius);
            const std::vector<double> x = form.decision_vector(points, s.radius);
            const long n = static_cast<long>(x.size());
            std::vector<double> g(x.size());
            penalty.gradient(g.data(), x.data(), n);
            const auto value = [&](const std::vector<double>& y) { return penalty.value(y.data(), n); };
            const double deviation = relative_deviation(g, x, value, 1e-5);
            // Clipped vertices are rounded to 1e-10, which bounds what differences can resolve.
            EXPECT_LT(deviation, 2e-6);
            worst = std::max(worst, deviation);
        }
    }
    RecordProperty("worst_relative_deviation", testing::PrintToString(worst));
}

// The fixed-vertex gradient is the exact derivative of the penalty with the
// clipped vertices frozen where they are at x.
TEST(PenaltyGradient, FixedVertexGradientMatchesCentralDifferences) {
    double worst = 0;
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.name);
        const Region region = region_of(s);
        const std::vector<Point> points = placement(region, s);
        CoveragePenalty penalty(region);
        penalty.set_mode(fixed_radius_mode(s.radius, CellClipping::whole_region));
        const std::vector<double> x = to_decision_vector(points);
        const long n = static_cast<long>(x.size());
        std::vector<double> g(x.size());
        penalty.gradient(g.data(), x.data(), n);
        CellVertices frozen;
        ClippedCells cells(region);
        ASSERT_TRUE(cells.build(points, CellClipping::whole_region, NeighbourLists::skip, frozen));
        const double threshold = boundary_threshold(region, s.radius);
        const auto fixed_vertex_penalty = [&](const std::vector<double>& y) {
            std::vector<Point> moved(points.size());
            for (std::size_t i = 0; i < moved.size(); ++i) moved[i] = Point(y[2 * i], y[2 * i + 1]);
            return coverage_value(moved, frozen, s.radius) + boundary_value(cells.boundary(), moved, threshold);
        };
        const double deviation = relative_deviation(g, x, fixed_vertex_penalty, 1e-6);
        EXPECT_LT(deviation, 1e-8);
        worst = std::max(worst, deviation);
    }
    RecordProperty("worst_relative_deviation", testing::PrintToString(worst));
}

// With the radius as a variable, the fixed-vertex gradient still carries the
// radius entry: the derivative of the penalty in r with every vertex frozen.
TEST(PenaltyGradient, FixedVertexGradientOfTheVariableRadiusCarriesTheRadiusEntry) {
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.name);
        const Region region = region_of(s);
        CoveragePenalty penalty(region);
        PenaltyMode mode = radius_variable_mode(100, CellClipping::whole_region);
        mode.gradient = GradientKind::fixed_vertices;
        penalty.set_mode(mode);
        std::vector<double> x = to_decision_vector(placement(region, s), s.radius);
        const long n = static_cast<long>(x.size());
        std::vector<double> g(x.size());
        penalty.gradient(g.data(), x.data(), n);
        // The cells do not depend on r, so a difference in r alone is exact
        // up to rounding.
        const double h = 1e-6;
        x.back() = s.radius + h;
        const double up = penalty.value(x.data(), n);
        x.back() = s.radius - h;
        const double down = penalty.value(x.data(), n);
        EXPECT_NEAR(g.back(), (up - down) / (2 * h), 1e-6 * std::max(1.0, std::fabs(g.back())));
    }
}

// The radius entry does not depend on the vertices' motion: both gradient
// kinds sum the same excesses in the same order, to the last bit.
TEST(PenaltyGradient, RadiusEntryIsTheSameForBothGradientKinds) {
    for (const CellClipping cells : {CellClipping::whole_region, CellClipping::local_pieces}) {
        for (const Scenario& s : kScenarios) {
            SCOPED_TRACE(s.name);
            const Region region = region_of(s);
            const std::vector<Point> points = placement(region, s);
            const std::vector<double> x = to_decision_vector(points, s.radius);
            const long n = static_cast<long>(x.size());
            double radius_entry[2] = {};
            for (const GradientKind kind : {GradientKind::fixed_vertices, GradientKind::vertex_motion}) {
                CoveragePenalty penalty(region);
                PenaltyMode mode = radius_variable_mode(100, cells);
                mode.gradient = kind;
                penalty.set_mode(mode);
                penalty.prepare_local_pieces(points, 5 * s.radius);
                std::vector<double> g(x.size());
                penalty.gradient(g.data(), x.data(), n);
                radius_entry[kind == GradientKind::vertex_motion] = g.back();
            }
            EXPECT_EQ(radius_entry[0], radius_entry[1]);
        }
    }
}

// With fixed sites and a spacing, the gradient of the new sites is the true
// derivative of the penalty, spacing term included, and the fixed sites'
// entries are exactly 0, so that no descent moves them.
TEST(PenaltyGradient, SpacingTermAndFixedSitesFollowCentralDifferences) {
    struct SpacingCase {
        const char* name;
        std::size_t fixed;
        double spacing;
        PenaltyMode mode;
    };
    const std::vector<SpacingCase> cases{
        {"spacing, vertex motion", 0, 0.3,
         fixed_radius_mode(0.15, CellClipping::whole_region, GradientKind::vertex_motion)},
        {"fixed and spacing, vertex motion", 3, 0.3,
         fixed_radius_mode(0.15, CellClipping::whole_region, GradientKind::vertex_motion)},
        {"fixed and spacing, radius variable", 4, 0.25, radius_variable_mode(100, CellClipping::whole_region)},
    };
    for (const SpacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Region region(kUnitSquare, kTwoHoles, true);
        const std::vector<Point> points = penalty_test::seeded_points(region, 12, 7);
        CoveragePenalty penalty(region);
        penalty.set_mode(c.mode);
        penalty.set_site_rules(c.fixed, c.spacing);
        const std::vector<double> x =
            c.mode.radius == RadiusMode::last_entry ? to_decision_vector(points, 0.15) : to_decision_vector(points);
        const long n = static_cast<long>(x.size());
        std::vector<double> g(x.size());
        penalty.gradient(g.data(), x.data(), n);
        for (std::size_t k = 0; k < 2 * c.fixed; ++k) EXPECT_EQ(g[k], 0.0);
        std::vector<double> moving = g;
        std::fill(moving.begin(), moving.begin() + static_cast<long>(2 * c.fixed), 0.0);
        const auto value = [&](const std::vector<double>& y) {
            // The fixed sites stay where they are whatever y says of them.
            std::vector<double> held = y;
            std::copy_n(x.begin(), 2 * c.fixed, held.begin());
            return penalty.value(held.data(), n);
        };
        EXPECT_LT(relative_deviation(moving, x, value, 1e-5), 2e-6);
        // The spacing term is there: without it the value is smaller.
        const double with_spacing = penalty.value(x.data(), n);
        penalty.set_site_rules(c.fixed, 0.0);
        EXPECT_LT(penalty.value(x.data(), n), with_spacing);
    }
}

// A negative entry count is a failed evaluation, not a write before the array.
TEST(PenaltyGradient, NegativeCountFails) {
    const Region region(kUnitSquare, {}, true);
    CoveragePenalty penalty(region);
    penalty.set_mode(fixed_radius_mode(0.3, CellClipping::whole_region));
    const double x[2] = {0.5, 0.5};
    double g[2] = {1, 1};
    EXPECT_TRUE(std::isnan(penalty.evaluate(x, -2, {true, g})));
}

}  // namespace

}  // namespace polycover
