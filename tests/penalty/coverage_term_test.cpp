#include "penalty/coverage_term.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

// The terms summed over every vertex with its root taken, as the excess is
// defined: the oracle for the terms, which take roots for some only.
struct Sums {
    double value = 0;
    double derivative = 0;
    std::vector<double> gradient;
};

Sums every_vertex(const std::vector<Point>& sites, const CellVertices& cells, double r) {
    Sums sums;
    sums.gradient.assign(2 * sites.size(), 0);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        for (const Point& v : cells[i]) {
            const double dx = sites[i].x - v.x;
            const double dy = sites[i].y - v.y;
            const double dist = std::sqrt(dx * dx + dy * dy);
            const double e = dist - r;
            if (!(e > 0)) continue;
            sums.value += e * e;
            sums.derivative -= 2 * e;
            sums.gradient[2 * i] += 2 * e * (sites[i].x - v.x) / dist;
            sums.gradient[2 * i + 1] += 2 * e * (sites[i].y - v.y) / dist;
        }
    }
    return sums;
}

// Vertices round each site at the radius and a few roundings either side
// of it, in several directions, and some well within and beyond.
CellVertices vertices_round(const std::vector<Point>& sites, double r) {
    CellVertices cells(sites.size());
    for (std::size_t i = 0; i < sites.size(); ++i) {
        for (const double angle : {0.0, 0.3, 1.1, 2.0, 3.9, 5.5}) {
            double at = r;
            for (int step = 0; step < 8; ++step) at = std::nextafter(at, 0.0);
            for (int step = 0; step < 16; ++step) {
                cells[i].emplace_back(sites[i].x + at * std::cos(angle), sites[i].y + at * std::sin(angle));
                at = std::nextafter(at, std::numeric_limits<double>::infinity());
            }
            for (const double scale : {0.0, 0.5, 0.999999999999, 1.000000000001, 2.0}) {
                cells[i].emplace_back(sites[i].x + scale * r * std::cos(angle),
                                      sites[i].y + scale * r * std::sin(angle));
            }
        }
    }
    return cells;
}

// To the last bit, at radii of every magnitude, vertices a rounding off the
// radius included: a vertex whose root the terms skip has no excess.
TEST(CoverageTerms, AgreeWithEveryVertexSummedToTheBit) {
    struct Case {
        std::string name;
        double r;
    };
    const std::vector<Case> cases{{"unit", 1}, {"small", 0.0137}, {"large", 3.1e7}, {"tiny", 1e-160}, {"huge", 1e150}};
    const std::vector<Point> sites{{0, 0}, {0.25, -0.5}, {1e3, 7}, {-3, 2e-3}};
    for (const Case& c : cases) {
        const CellVertices cells = vertices_round(sites, c.r);
        // The radius itself, slightly below, and slightly above.
        for (const double r : {c.r, c.r * (1 - 1e-13), c.r * (1 + 1e-13)}) {
            const Sums expected = every_vertex(sites, cells, r);
            EXPECT_EQ(coverage_value(sites, cells, r), expected.value) << c.name;
            EXPECT_EQ(coverage_radius_derivative(sites, cells, r), expected.derivative) << c.name;
            std::vector<double> g(2 * sites.size(), 0);
            add_coverage_gradient(sites, cells, r, g.data());
            EXPECT_EQ(g, expected.gradient) << c.name;
        }
    }
}

// A radius of no size or below it leaves every vertex an excess; NaN none.
TEST(CoverageTerms, TakeEveryVertexAtARadiusOfNoSize) {
    const std::vector<Point> sites{{0, 0}};
    const CellVertices cells{{{1, 0}, {0, 2}, {0, 0}}};
    for (const double r : {0.0, -0.5}) {
        EXPECT_EQ(coverage_value(sites, cells, r), every_vertex(sites, cells, r).value) << r;
        EXPECT_GT(coverage_value(sites, cells, r), 0) << r;
    }
    EXPECT_EQ(coverage_value(sites, cells, std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace

}  // namespace polycover
