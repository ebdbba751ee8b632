#include "penalty/coverage_term.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The terms summed vertex by vertex with the root taken for each, as the
// excess is defined, the gradient added to `start`: the oracle for the terms.
struct Sums {
    double value = 0;
    double derivative = 0;
    std::vector<double> gradient;
};

Sums every_vertex(const std::vector<Point>& sites, const CellVertices& cells, double r,
                  const std::vector<double>& start) {
    Sums sums;
    sums.gradient = start;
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

// Equal to the last bit, the sign of a zero included; any NaN matches any NaN.
bool same_bits(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

void expect_terms(const std::vector<Point>& sites, const CellVertices& cells, double r,
                  const std::vector<double>& start, const std::string& name) {
    const Sums expected = every_vertex(sites, cells, r, start);
    EXPECT_PRED2(same_bits, coverage_value(sites, cells, r), expected.value) << name;
    EXPECT_PRED2(same_bits, coverage_radius_derivative(sites, cells, r), expected.derivative) << name;
    std::vector<double> g = start;
    add_coverage_gradient(sites, cells, r, g.data());
    for (std::size_t k = 0; k < g.size(); ++k) EXPECT_PRED2(same_bits, g[k], expected.gradient[k]) << name << " " << k;
}

// Vertices round each site at the radius and a few roundings either side
// of it, in several directions, and some well within and beyond; the cells
// then cut to lengths of every remainder by 4, one of them empty, so that
// vertices at every position of the lanes and rounds meet each kind of
// distance.
CellVertices vertices_round(const std::vector<Point>& sites, double r) {
    const std::vector<std::size_t> lengths{126, 0, 1, 7, 2, 3, 125, 8};
    CellVertices cells(sites.size());
    for (std::size_t i = 0; i < sites.size(); ++i) {
        for (const double angle : {0.0, 0.3, 1.1, 2.0, 3.9, 5.5}) {
            double at = r;
            for (int step = 0; step < 8; ++step) at = std::nextafter(at, 0.0);
            for (int step = 0; step < 16; ++step) {
                cells[i].emplace_back(sites[i].x + at * std::cos(angle), sites[i].y + at * std::sin(angle));
                at = std::nextafter(at, kInf);
            }
            for (const double scale : {0.0, 0.5, 0.999999999999, 1.000000000001, 2.0}) {
                cells[i].emplace_back(sites[i].x + scale * r * std::cos(angle),
                                      sites[i].y + scale * r * std::sin(angle));
            }
        }
        // Rotate before cutting, so that short cells start at different kinds.
        const std::size_t shift = (7 * i) % cells[i].size();
        std::rotate(cells[i].begin(), cells[i].begin() + static_cast<long>(shift), cells[i].end());
        cells[i].resize(lengths[i % lengths.size()]);
    }
    return cells;
}

// To the last bit, at radii of every magnitude, vertices a rounding off the
// radius included, the gradient added to entries of either sign (-0 too).
TEST(CoverageTerms, AgreeWithEveryVertexSummedToTheBit) {
    struct Case {
        std::string name;
        double r;
    };
    const std::vector<Case> cases{{"unit", 1}, {"small", 0.0137}, {"large", 3.1e7}, {"tiny", 1e-160}, {"huge", 1e150}};
    const std::vector<Point> sites{{0, 0},      {0.25, -0.5}, {1e3, 7},      {-3, 2e-3},
                                   {-0.0, 0.0}, {5, -5},      {0.125, 1e-9}, {-7e5, 3}};
    std::vector<double> start(2 * sites.size());
    const std::vector<double> entries{0.0, -0.0, 1.5, -2.25, 1e-300, -0.0, 3e10, 0.0};
    for (std::size_t k = 0; k < start.size(); ++k) start[k] = entries[k % entries.size()];
    for (const Case& c : cases) {
        const CellVertices cells = vertices_round(sites, c.r);
        // The radius itself, slightly below, and slightly above.
        for (const double r : {c.r, c.r * (1 - 1e-13), c.r * (1 + 1e-13)}) {
            expect_terms(sites, cells, r, start, c.name);
            expect_terms(sites, cells, r, std::vector<double>(start.size(), 0.0), c.name + " from zero");
        }
    }
}

// A radius of no size or below it leaves every vertex an excess, one on its
// site too (whose gradient is NaN, as the sum gives); a NaN radius none. A
// vertex on its site at a positive radius adds nothing; vertices at an
// infinity or NaN give what the sum gives. Terms of -0 (a site at -0, its
// vertex at +0) keep a -0 entry as it is, beside vertices within r.
TEST(CoverageTerms, AgreeWithEveryVertexAtDegenerateRadiiAndVertices) {
    struct Case {
        std::string name;
        std::vector<Point> sites;
        CellVertices cells;
        double r;
        double start;
    };
    const std::vector<Point> one{{0, 0}};
    const std::vector<Point> two{{0.5, 0.5}, {-1, 2}};
    const std::vector<Point> signed_zero{{-0.0, -0.0}, {-0.0, 1}};
    const std::vector<Case> cases{
        {"no size", one, {{{1, 0}, {0, 2}, {0, 0}}}, 0.0, 0.0},
        {"negative", one, {{{1, 0}, {0, 2}, {0, 0}}}, -0.5, 0.0},
        {"NaN radius", one, {{{1, 0}, {0, 2}, {0, 0}}}, kNaN, 0.0},
        {"on the site", two, {{{0.5, 0.5}, {3, 0.5}}, {{-1, 2}, {-1, 2}, {-1, 9}}}, 1.0, 0.0},
        {"at infinity", two, {{{kInf, 0.5}, {0, 0}, {1, 1}}, {{-1, -kInf}}}, 1.0, 0.0},
        {"NaN vertex", two, {{{kNaN, 0.5}, {4, 4}}, {{-1, kNaN}, {-1, 2}, {9, 9}}}, 1.0, 0.0},
        {"-0 terms", signed_zero, {{{3, 0}, {0.5, 0}}, {{0.25, 1}, {0, 4}, {0.5, 1}}}, 1.0, -0.0},
        {"-0 terms after", signed_zero, {{{0.5, 0}, {3, 0}, {0.25, 0}}, {{0, -5}, {0, 1.5}}}, 1.0, -0.0},
    };
    for (const Case& c : cases) {
        expect_terms(c.sites, c.cells, c.r, std::vector<double>(2 * c.sites.size(), c.start), c.name);
    }
    const CellVertices cells{{{1, 0}, {0, 2}, {0, 0}}};
    for (const double r : {0.0, -0.5}) EXPECT_GT(coverage_value(one, cells, r), 0) << r;
    EXPECT_EQ(coverage_value(one, cells, kNaN), 0);
}

}  // namespace

}  // namespace polycover
