#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "penalty/coverage_penalty.h"
#include "penalty/decision_vector.h"
#include "penalty_fixtures.h"

namespace polycover {

namespace {

using penalty_test::gradient_of;
using penalty_test::kAllForms;
using penalty_test::kUnitSquare;
using penalty_test::PenaltyForm;
using penalty_test::value_of;

// The penalty keeps a reference: a temporary region would dangle.
static_assert(std::is_constructible_v<CoveragePenalty, const Region&>);
static_assert(!std::is_constructible_v<CoveragePenalty, Region&&>);

// Regions whose only uncovered cell vertices are far region corners, so the
// penalty and both gradients are known by hand.
TEST(CoveragePenalty, WorkedValuesWithOneUncoveredCorner) {
    struct Case {
        const char* name;
        Polygon border;
        std::vector<Point> sites;
        double radius;
        double value;
        std::vector<double> gradient;
    };
    const std::vector<Case> cases{
        {"one site owns the whole region",
         {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {0, 1.1}, {-0.5, 0.5}},
         {{0, 0}},
         1.0,
         0.01,
         {0, -0.2}},
        {"two sites, one far corner each",
         {{0, -1.5}, {0.5, -0.4}, {0.5, 0.4}, {0, 1.5}, {-0.5, 0.4}, {-0.5, -0.4}},
         {{0, -0.5}, {0, 0.5}},
         0.9,
         0.02,
         {0, 0.2, 0, -0.2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Region region(c.border, {}, true);
        CoveragePenalty penalty(region);
        penalty.set_mode(fixed_radius_mode(c.radius, CellClipping::whole_region));
        const std::vector<double> x = to_decision_vector(c.sites);
        EXPECT_NEAR(value_of(penalty, x), c.value, 1e-12);
        const std::vector<double> g = gradient_of(penalty, x);
        for (std::size_t k = 0; k < g.size(); ++k) EXPECT_NEAR(g[k], c.gradient[k], 1e-12) << k;

        // The corner has no equidistant neighbour, so following the vertices
        // changes nothing; the radius adds r^2 / 100 and its derivative.
        penalty.set_mode(radius_variable_mode(100, CellClipping::whole_region));
        const std::vector<double> xr = to_decision_vector(c.sites, c.radius);
        const double corners = static_cast<double>(c.sites.size());
        EXPECT_NEAR(value_of(penalty, xr), c.value + c.radius * c.radius / 100, 1e-12);
        const std::vector<double> gr = gradient_of(penalty, xr);
        for (std::size_t k = 0; k < g.size(); ++k) EXPECT_NEAR(gr[k], c.gradient[k], 1e-12) << k;
        EXPECT_NEAR(gr.back(), -0.2 * corners + 2 * c.radius / 100, 1e-12);
    }
}

// Four sites at the quarter centres cover the unit square (and the square
// with a central hole) at any radius beyond sqrt(2) / 4.
TEST(CoveragePenalty, CoveringPlacementIsExactlyZero) {
    const std::vector<Point> sites{{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
    const std::vector<std::vector<Polygon>> regions{{}, {{{0.4, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.6}}}};
    const double R = 0.36;
    for (const auto& region_holes : regions) {
        const Region region(kUnitSquare, region_holes, true);
        for (const PenaltyForm& form : kAllForms) {
            SCOPED_TRACE(testing::Message() << form.name << ", holes: " << region_holes.size());
            CoveragePenalty penalty(region);
            penalty.set_mode(form.mode(R, 1e300));
            penalty.prepare_local_pieces(sites, R * 2.55);
            const std::vector<double> x = form.decision_vector(sites, R);
            const double f = value_of(penalty, x);
            const std::vector<double> g = gradient_of(penalty, x);
            if (form.radius_entry()) {
                EXPECT_NEAR(f, 0, 1e-300);
                for (std::size_t k = 0; k + 1 < g.size(); ++k) EXPECT_EQ(g[k], 0) << k;
            } else {
                EXPECT_EQ(f, 0);
                for (std::size_t k = 0; k < g.size(); ++k) EXPECT_EQ(g[k], 0) << k;
            }
        }
    }
}

// A failed evaluation must reach the optimizer's repair as NaN (an infinite
// radius would otherwise give an infinite value, not a failure), and must
// leave nothing behind that changes the next evaluation.
TEST(CoveragePenalty, NonFiniteEntryFails) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Region region(kUnitSquare, {}, true);
    const std::vector<Point> sites{{0.25, 0.5}, {0.75, 0.5}};
    const std::vector<Point> after{{0.3, 0.4}, {0.7, 0.65}};
    for (const PenaltyForm& form : kAllForms) {
        for (const double bad : {nan, inf, -inf}) {
            for (const std::size_t at : {std::size_t{0}, std::size_t{3}, std::size_t{4}}) {
                if (at == 4 && !form.radius_entry()) continue;
                SCOPED_TRACE(testing::Message() << form.name << ", " << bad << " at " << at);
                CoveragePenalty penalty(region);
                penalty.set_mode(form.mode(0.3, 100));
                penalty.prepare_local_pieces(sites, 0.3 * 2.55);
                std::vector<double> x = form.decision_vector(sites, 0.3);
                x[at] = bad;
                EXPECT_TRUE(std::isnan(value_of(penalty, x)));
                for (const double gk : gradient_of(penalty, x)) EXPECT_TRUE(std::isnan(gk));

                CoveragePenalty fresh(region);
                fresh.set_mode(form.mode(0.3, 100));
                fresh.prepare_local_pieces(sites, 0.3 * 2.55);
                const std::vector<double> y = form.decision_vector(after, 0.25);
                EXPECT_EQ(value_of(penalty, y), value_of(fresh, y));
                EXPECT_EQ(gradient_of(penalty, y), gradient_of(fresh, y));
            }
        }
    }
}

// Coincident sites leave the diagram with fewer cells than sites; no cell
// can then be matched to its site, and the evaluation fails.
TEST(CoveragePenalty, CoincidentSitesFailLikeNonFiniteOnes) {
    const std::vector<std::vector<Point>> placements{
        {{0.5, 0.5}, {0.5, 0.5}},
        {{0.2, 0.5}, {0.8, 0.5}, {0.2, 0.5}},
    };
    const Region region(kUnitSquare, {}, true);
    for (const auto& sites : placements) {
        for (const PenaltyForm& form : kAllForms) {
            SCOPED_TRACE(testing::Message() << form.name << ", " << sites.size() << " sites");
            CoveragePenalty penalty(region);
            penalty.set_mode(form.mode(0.3, 100));
            penalty.prepare_local_pieces(sites, 0.3 * 2.55);
            const std::vector<double> x = form.decision_vector(sites, 0.3);
            EXPECT_TRUE(std::isnan(value_of(penalty, x)));
            for (const double gk : gradient_of(penalty, x)) EXPECT_TRUE(std::isnan(gk));
        }
    }
}

// Without a piece per site the accelerated forms cannot clip; they fail like
// a degenerate diagram instead of reading past the pieces.
TEST(CoveragePenalty, AcceleratedFormsFailWhenThePiecesDoNotMatchTheSites) {
    const Region region(kUnitSquare, {}, true);
    const std::vector<Point> sites{{0.25, 0.5}, {0.75, 0.5}};
    for (const PenaltyForm& form : kAllForms) {
        if (form.cells != CellClipping::local_pieces) continue;
        SCOPED_TRACE(form.name);
        CoveragePenalty penalty(region);
        penalty.set_mode(form.mode(0.3, 100));
        const std::vector<double> x = form.decision_vector(sites, 0.3);
        EXPECT_TRUE(std::isnan(value_of(penalty, x))) << "no pieces at all";
        penalty.prepare_local_pieces({{0.5, 0.5}}, 0.3 * 2.55);
        EXPECT_TRUE(std::isnan(value_of(penalty, x)));
        for (const double gk : gradient_of(penalty, x)) EXPECT_TRUE(std::isnan(gk));
    }
}

// A lone site's cell is the whole region (border and hole vertices alike).
TEST(CoveragePenalty, OneSiteCoversTheWholeRegion) {
    const Polygon hole{{0.4, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.6}};
    const Region region(kUnitSquare, {hole}, true);
    const double R = 0.5;
    const double weight = 10;
    const Point site(0.3, 0.15);
    double expected = 0;
    for (const Polygon* polygon : {&kUnitSquare, &hole}) {
        for (const Point& v : *polygon) {
            const double e = site.distance(v) - R;
            if (e > 0) expected += e * e;
        }
    }
    const double h = 1e-6;
    for (const PenaltyForm& form : kAllForms) {
        SCOPED_TRACE(form.name);
        CoveragePenalty penalty(region);
        penalty.set_mode(form.mode(R, weight));
        penalty.prepare_local_pieces({site}, R * 2.55);
        const std::vector<double> x = form.decision_vector({site}, R);
        EXPECT_NEAR(value_of(penalty, x), form.radius_entry() ? expected + R * R / weight : expected, 1e-12);

        // The cell does not move with the site, so every gradient is the true one.
        const std::vector<double> g = gradient_of(penalty, x);
        for (std::size_t k = 0; k < x.size(); ++k) {
            std::vector<double> plus = x, minus = x;
            plus[k] += h;
            minus[k] -= h;
            EXPECT_NEAR(g[k], (value_of(penalty, plus) - value_of(penalty, minus)) / (2 * h), 1e-7) << k;
        }
    }
}

TEST(CoveragePenalty, NoSitesLeaveOnlyTheRadiusTerm) {
    const Region region(kUnitSquare, {}, true);
    CoveragePenalty penalty(region);
    const std::vector<double> r{0.5};
    penalty.set_mode(fixed_radius_mode(0.3, CellClipping::whole_region));
    EXPECT_EQ(penalty.value(r.data(), 0), 0);
    EXPECT_EQ(penalty.value(r.data(), 1), 0);
    penalty.set_mode(radius_variable_mode(4, CellClipping::whole_region));
    EXPECT_DOUBLE_EQ(penalty.value(r.data(), 1), 0.25 / 4);
    double g = -1;
    penalty.gradient(&g, r.data(), 1);
    EXPECT_DOUBLE_EQ(g, 2 * 0.5 / 4);
}

// Asking for value and gradient in one evaluation gives bit for bit what the
// two separate calls give, in every form (the vertex-motion forms build the
// neighbour lists only when the gradient is asked for).
TEST(CoveragePenalty, OneEvaluationGivesWhatValueAndGradientGiveApart) {
    const Region region(kUnitSquare, penalty_test::kTwoHoles, false);
    const double R = 0.15;
    std::vector<Point> sites = penalty_test::seeded_points(region, 12, 41);
    sites[0] = {1.2, 0.4};
    for (const PenaltyForm& form : kAllForms) {
        SCOPED_TRACE(form.name);
        CoveragePenalty penalty(region);
        penalty.set_mode(form.mode(R, 100));
        penalty.prepare_local_pieces(sites, R * 2.55);
        const std::vector<double> x = form.decision_vector(sites, R * 0.95);
        const long n = static_cast<long>(x.size());
        std::vector<double> g(x.size(), -7.0);
        const double f = penalty.evaluate(x.data(), n, {true, g.data()});
        EXPECT_GT(f, 0);
        EXPECT_EQ(f, value_of(penalty, x));
        EXPECT_EQ(g, gradient_of(penalty, x));
        EXPECT_TRUE(std::isnan(penalty.evaluate(x.data(), n, {false, nullptr})));
        // The minimiser's combined request takes that one evaluation.
        optimizer::Objective& objective = penalty;
        ASSERT_TRUE(objective.has_value_and_gradient());
        std::vector<double> combined(x.size(), -7.0);
        EXPECT_EQ(objective.value_and_gradient(combined.data(), x.data(), n), f);
        EXPECT_EQ(combined, g);
    }
}

}  // namespace

}  // namespace polycover
