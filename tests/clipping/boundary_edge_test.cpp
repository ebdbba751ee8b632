#include "clipping/boundary_edge.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

// The definition itself: a vertex is pinched when any edge pinches it.
std::vector<bool> pinched_by_every_pair(const std::vector<BoundaryEdge>& edges) {
    std::vector<bool> pinched;
    for (const BoundaryEdge& edge : edges) {
        bool any = false;
        for (const BoundaryEdge& other : edges) any = any || pinches(edge, other);
        pinched.push_back(any);
    }
    return pinched;
}

Polygon wavy_ring(int n, double phase, double scale, Point centre) {
    Polygon ring;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n + phase;
        const double r = scale * (1 + 0.3 * std::sin(7 * t));
        ring.push_back(centre + Point(r * std::cos(t), r * std::sin(t)));
    }
    return ring;
}

// Paths that touch, nearly touch (within and just beyond the tolerance) and
// cross, with long and short edges mixed, compared with every pair.
TEST(MarkPinchedVertices, AgreesWithEveryPairCompared) {
    struct Case {
        std::string what;
        std::vector<Polygon> paths;
    };
    const Polygon square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<Case> cases{
        {"one square", {square}},
        {"a vertex on another path's edge", {square, {{0.5, 1}, {0.7, 1.5}, {0.3, 1.5}}}},
        {"a vertex just within the tolerance", {square, {{0.5, 1 + 0.9e-9}, {0.7, 1.5}, {0.3, 1.5}}}},
        {"a vertex just beyond it", {square, {{0.5, 1 + 3e-9}, {0.7, 1.5}, {0.3, 1.5}}}},
        {"a vertex by a long edge's far end",
         {{{0, 0}, {100, 0}, {100, 1}}, {{99.9999999995, 1e-10}, {99, -1}, {99.5, -2}}}},
        {"a wavy ring of 1000 vertices beside a copy of it",
         {wavy_ring(1000, 0, 1, {0, 0}), wavy_ring(1000, 1e-4, 1, {2.6, 0})}},
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 20; ++trial) {
        Case c{"random paths " + std::to_string(trial), {}};
        for (int path = 0; path < 3; ++path) {
            Polygon p;
            for (int i = 0; i < 40; ++i) {
                // Coordinates on a coarse grid, so that vertices often fall on
                // other edges.
                const double x = std::round(unit(random) * 8) / 8;
                p.emplace_back(x, std::round(unit(random) * 8) / 8);
            }
            c.paths.push_back(p);
        }
        cases.push_back(c);
    }
    int with_pinches = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BoundaryEdge> edges;
        for (const Polygon& path : c.paths) append_directed_edges(path, edges);
        mark_pinched_vertices(edges);
        const std::vector<bool> expected = pinched_by_every_pair(edges);
        std::size_t disagreements = 0;
        for (std::size_t i = 0; i < edges.size(); ++i) disagreements += edges[i].pinched != expected[i];
        EXPECT_EQ(disagreements, 0u);
        with_pinches += std::count(expected.begin(), expected.end(), true) > 0;
    }
    // The touching cases and most random ones have pinched vertices.
    EXPECT_GE(with_pinches, 10);
}

}  // namespace

}  // namespace polycover
