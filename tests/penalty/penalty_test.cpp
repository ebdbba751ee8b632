#include "penalty/penalty.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "penalty/borders.h"
#include "problem/state.h"
#include "region_scope.h"

namespace polycover {

namespace {

using Value = double (*)(double*, long);
using Gradient = void (*)(double*, double*, long);

double value_of(Value value, std::vector<double> x) { return value(x.data(), static_cast<long>(x.size())); }

// Regions whose only uncovered cell vertices are far region corners, so the
// penalty and both gradients are known by hand.
TEST(Penalty, WorkedValuesWithOneUncoveredCorner) {
    struct Case {
        const char* name;
        Polygon region;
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
        RegionScope scope(c.region, {}, c.radius);
        penalty_index = 100;
        const std::vector<double> x = decision_vector(c.sites);
        EXPECT_NEAR(value_of(myvalue, x), c.value, 1e-12);
        const std::vector<double> g = gradient_of(mygrad, x);
        for (std::size_t k = 0; k < g.size(); ++k) EXPECT_NEAR(g[k], c.gradient[k], 1e-12) << k;

        // The corner has no equidistant neighbour, so following the vertices
        // changes nothing; the radius adds r^2 / 100 and its derivative.
        const std::vector<double> xr = decision_vector(c.sites, c.radius);
        const double corners = static_cast<double>(c.sites.size());
        EXPECT_NEAR(value_of(myvalueR, xr), c.value + c.radius * c.radius / 100, 1e-12);
        const std::vector<double> gr = gradient_of(mygradR, xr);
        for (std::size_t k = 0; k < g.size(); ++k) EXPECT_NEAR(gr[k], c.gradient[k], 1e-12) << k;
        EXPECT_NEAR(gr.back(), -0.2 * corners + 2 * c.radius / 100, 1e-12);
    }
}

struct Callbacks {
    const char* name;
    Value value;
    Gradient gradient;
    bool radius_entry;
};

const std::vector<Callbacks> kAllForms{
    {"exact", myvalue, mygrad, false},
    {"accelerated, vertex motion at R", myvalue_acc, mygrad_h_acc, false},
    {"accelerated", myvalue_acc, mygrad_acc, false},
    {"radius variable", myvalueR, mygradR, true},
    {"radius variable, accelerated", myvalueR_acc, mygradR_acc, true},
};

// Four sites at the quarter centres cover the unit square (and the square
// with a central hole) at any radius beyond sqrt(2) / 4.
TEST(Penalty, CoveringPlacementIsExactlyZero) {
    const std::vector<Point> sites{{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
    const std::vector<std::vector<Polygon>> regions{{}, {{{0.4, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.6}}}};
    for (const auto& region_holes : regions) {
        for (const Callbacks& form : kAllForms) {
            SCOPED_TRACE(testing::Message() << form.name << ", holes: " << region_holes.size());
            RegionScope scope(kUnitSquare, region_holes, 0.36);
            penalty_index = 1e300;
            update_borders(sites, 2.55);
            const std::vector<double> x = form.radius_entry ? decision_vector(sites, R) : decision_vector(sites);
            const double f = value_of(form.value, x);
            const std::vector<double> g = gradient_of(form.gradient, x);
            if (form.radius_entry) {
                EXPECT_NEAR(f, 0, 1e-300);
                for (std::size_t k = 0; k + 1 < g.size(); ++k) EXPECT_EQ(g[k], 0) << k;
            } else {
                EXPECT_EQ(f, 0);
                for (std::size_t k = 0; k < g.size(); ++k) EXPECT_EQ(g[k], 0) << k;
            }
        }
    }
}

// A failed evaluation must reach the optimizer's repair as NaN, and must not
// get as far as building a diagram (which would rewrite `neighbors`).
TEST(Penalty, NonFiniteEntryFailsWithoutADiagram) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Callbacks& form : kAllForms) {
        for (const double bad : {nan, inf, -inf}) {
            for (const std::size_t at : {std::size_t{0}, std::size_t{3}, std::size_t{4}}) {
                if (at == 4 && !form.radius_entry) continue;
                SCOPED_TRACE(testing::Message() << form.name << ", " << bad << " at " << at);
                RegionScope scope(kUnitSquare, {}, 0.3);
                penalty_index = 100;
                const std::vector<Point> sites{{0.25, 0.5}, {0.75, 0.5}};
                update_borders(sites, 2.55);
                std::vector<double> x = form.radius_entry ? decision_vector(sites, 0.3) : decision_vector(sites);
                x[at] = bad;
                neighbors = {{42}};
                EXPECT_TRUE(std::isnan(value_of(form.value, x)));
                for (const double gk : gradient_of(form.gradient, x)) EXPECT_TRUE(std::isnan(gk));
                EXPECT_EQ(neighbors, (std::vector<std::vector<int>>{{42}}));
            }
        }
    }
}

// Coincident sites leave the diagram with fewer cells than sites; no cell
// can then be matched to its site, and the evaluation fails.
TEST(Penalty, CoincidentSitesFailLikeNonFiniteOnes) {
    const std::vector<std::vector<Point>> placements{
        {{0.5, 0.5}, {0.5, 0.5}},
        {{0.2, 0.5}, {0.8, 0.5}, {0.2, 0.5}},
    };
    for (const auto& sites : placements) {
        for (const Callbacks& form : kAllForms) {
            SCOPED_TRACE(testing::Message() << form.name << ", " << sites.size() << " sites");
            RegionScope scope(kUnitSquare, {}, 0.3);
            penalty_index = 100;
            update_borders(sites, 2.55);
            const std::vector<double> x = form.radius_entry ? decision_vector(sites, 0.3) : decision_vector(sites);
            EXPECT_TRUE(std::isnan(value_of(form.value, x)));
            for (const double gk : gradient_of(form.gradient, x)) EXPECT_TRUE(std::isnan(gk));
        }
    }
}

// Without a valid piece per site the accelerated forms cannot clip; they fail
// like a degenerate diagram instead of reading past `borders`.
TEST(Penalty, AcceleratedFormsFailWhenBordersDoNotMatchTheSites) {
    RegionScope scope(kUnitSquare, {}, 0.3);
    penalty_index = 100;
    update_borders({{0.5, 0.5}}, 2.55);
    const std::vector<Point> sites{{0.25, 0.5}, {0.75, 0.5}};
    for (const Callbacks& form : kAllForms) {
        if (form.value != myvalue_acc && form.value != myvalueR_acc) continue;
        SCOPED_TRACE(form.name);
        const std::vector<double> x = form.radius_entry ? decision_vector(sites, 0.3) : decision_vector(sites);
        EXPECT_TRUE(std::isnan(value_of(form.value, x)));
        for (const double gk : gradient_of(form.gradient, x)) EXPECT_TRUE(std::isnan(gk));
    }
}

// A lone site's cell is the whole region (border and hole vertices alike).
TEST(Penalty, OneSiteCoversTheWholeRegion) {
    const Polygon hole{{0.4, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.6}};
    RegionScope scope(kUnitSquare, {hole}, 0.5);
    penalty_index = 10;
    const Point site(0.3, 0.15);
    double expected = 0;
    for (const Polygon* polygon : {&kUnitSquare, &hole}) {
        for (const Point& v : *polygon) {
            const double e = site.getDistance(v) - R;
            if (e > 0) expected += e * e;
        }
    }
    const std::vector<double> x = decision_vector({site});
    EXPECT_NEAR(value_of(myvalue, x), expected, 1e-12);
    update_borders({site}, 2.55);
    EXPECT_NEAR(value_of(myvalue_acc, x), expected, 1e-12);
    EXPECT_NEAR(value_of(myvalueR, decision_vector({site}, R)), expected + R * R / 10, 1e-12);

    // The cell does not move with the site, so every gradient is the true one.
    const double h = 1e-6;
    for (const Callbacks& form : kAllForms) {
        SCOPED_TRACE(form.name);
        std::vector<double> y = form.radius_entry ? decision_vector({site}, R) : decision_vector({site});
        const std::vector<double> g = gradient_of(form.gradient, y);
        for (std::size_t k = 0; k < y.size(); ++k) {
            std::vector<double> plus = y, minus = y;
            plus[k] += h;
            minus[k] -= h;
            EXPECT_NEAR(g[k], (value_of(form.value, plus) - value_of(form.value, minus)) / (2 * h), 1e-7) << k;
        }
    }
}

TEST(Penalty, NoSitesLeaveOnlyTheRadiusTerm) {
    RegionScope scope(kUnitSquare, {}, 0.3);
    penalty_index = 4;
    std::vector<double> r{0.5};
    EXPECT_EQ(myvalue(r.data(), 0), 0);
    EXPECT_EQ(myvalue(r.data(), 1), 0);
    EXPECT_DOUBLE_EQ(myvalueR(r.data(), 1), 0.25 / 4);
    double g = -1;
    mygradR(&g, r.data(), 1);
    EXPECT_DOUBLE_EQ(g, 2 * 0.5 / 4);
}

}  // namespace

}  // namespace polycover
