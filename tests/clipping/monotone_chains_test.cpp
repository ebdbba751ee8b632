/*
 * Builds closed paths of several shapes, joins their directed edges into one list and checks which
 * edges a MonotoneChains made from that list hands to a visitor. The tests count visits per edge
 * index: first with nothing pruned, then pruned by a box, then along a line. Where pruning is on,
 * an edge that must be found has to be visited exactly once, while any other edge may be visited
 * once or not at all. Expected edges come from testing every edge directly, not from the chains.
 */
#include "clipping/monotone_chains.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clipping/boundary_edge.h"
#include "geometry/polygon_contact.h"
#include "polygon_oracles.h"

namespace polycover {

namespace {

using clipping_test::regular_polygon;
using clipping_test::reversed;

// The name goes into the failure trace, so that a failed edge index can be tied to its shape.
struct PathSet {
    std::string name;
    std::vector<Polygon> paths;
};

std::vector<PathSet> path_sets() {
    Polygon spikes;
    for (int k = 0; k < 64; ++k) {
        const double a = 6.283185307179586 * k / 64;
        // Corners alternate between the two radii, giving 32 tips: k = 0 lies at (1, 0.5), k = 1
        // at about (0.799, 0.529). The boundary keeps turning back on itself, unlike the long
        // smooth arcs of the disks.
        const double radius = k % 2 == 0 ? 0.5 : 0.3;
        spikes.emplace_back(0.5 + radius * std::cos(a), 0.5 + radius * std::sin(a));
    }
    // Level and upright steps, a collinear run and a repeated vertex.
    const Polygon staircase{{0, 0},     {0.25, 0},  {0.5, 0},   {0.5, 0},   {1, 0},   {1, 0.2}, {0.8, 0.2},
                            {0.8, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.6}, {0.4, 1}, {0, 1}};
    // Every shape lies within the unit square, which the range of random_point relies on to cover
    // it with a margin.
    return {
        {"disk of 720 edges", {regular_polygon({0.5, 0.5}, 0.5, 720)}},
        {"square with a hole of 200 edges",
         {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, reversed(regular_polygon({0.5, 0.5}, 0.3, 200))}},
        {"spikes", {spikes}},
        {"staircase", {staircase}},
        {"two disks", {regular_polygon({0.3, 0.3}, 0.2, 90), regular_polygon({0.7, 0.7}, 0.2, 90)}},
    };
}

// Three parallel arrays with one entry per edge; the index is the number that the chains pass to a
// visitor.
struct Edges {
    std::vector<BoundaryEdge> edges;
    std::vector<int> path;
    std::vector<BoundingBox> boxes;
};

Edges edges_of(const std::vector<Polygon>& paths) {
    Edges out;
    for (std::size_t p = 0; p < paths.size(); ++p) {
        append_directed_edges(paths[p], out.edges);
        // Only the entries added by this resize get the value p, as earlier ones keep theirs. If
        // path 0 gives 4 edges and path 1 gives 200, entries 0 to 3 hold 0 and entries 4 to 203
        // hold 1.
        out.path.resize(out.edges.size(), static_cast<int>(p));
    }
    for (const BoundaryEdge& edge : out.edges) {
        BoundingBox box;
        box.add(edge.a);
        box.add(edge.b);
        out.boxes.push_back(box);
    }
    return out;
}

MonotoneChains chains_of(const Edges& edges) {
    MonotoneChains chains;
    chains.assign(edges.edges, [&](int e) { return edges.path[e]; });
    return chains;
}

// Boxes and segments all over the paths' box and beyond, from points a few
// tolerances off the paths' vertices as well as anywhere.
Point random_point(std::mt19937& rng, const Edges& edges) {
    // One draw per statement: the order of a call's arguments is the
    // compiler's.
    std::uniform_real_distribution<double> unit(-0.1, 1.1);
    if (rng() % 2 == 0) {
        const double x = unit(rng);
        return Point(x, unit(rng));
    }
    const BoundaryEdge& edge = edges.edges[rng() % edges.edges.size()];
    // Offsets reach three tolerances either way, so that the draws fall on both sides of the
    // tolerance at which an edge starts to count as near.
    std::uniform_real_distribution<double> off(-3 * kContactTolerance, 3 * kContactTolerance);
    const double dx = off(rng);
    return Point(edge.a.x + dx, edge.a.y + off(rng));
}

TEST(MonotoneChains, EveryEdgeBelongsToOneChain) {
    for (const PathSet& set : path_sets()) {
        SCOPED_TRACE(set.name);
        const Edges edges = edges_of(set.paths);
        const MonotoneChains chains = chains_of(edges);
        std::vector<int> visits(edges.edges.size(), 0);
        chains.for_each_edge_kept([](const BoundingBox&) { return true; },
                                  [&](int e) {
                                      ++visits[e];
                                      return true;
                                  });
        for (std::size_t e = 0; e < visits.size(); ++e) EXPECT_EQ(visits[e], 1) << "edge " << e;
    }
}

// Halving runs by their boxes finds every edge whose box meets a box, once.
TEST(MonotoneChains, RunsKeptByBoxHoldEveryEdgeWhoseBoxMeetsIt) {
    // The fixed seed makes each run repeat the same boxes. The generator is shared by all sets, so
    // adding a set or a draw changes the boxes of those after it.
    std::mt19937 rng(5);
    for (const PathSet& set : path_sets()) {
        SCOPED_TRACE(set.name);
        const Edges edges = edges_of(set.paths);
        const MonotoneChains chains = chains_of(edges);
        for (int trial = 0; trial < 400; ++trial) {
            BoundingBox box;
            box.add(random_point(rng, edges));
            box.add(random_point(rng, edges));
            std::vector<int> visits(edges.edges.size(), 0);
            chains.for_each_edge_kept([&](const BoundingBox& run) { return run.overlaps(box, kContactTolerance); },
                                      [&](int e) {
                                          ++visits[e];
                                          return true;
                                      });
            for (std::size_t e = 0; e < visits.size(); ++e) {
                // An edge whose own box misses may still be visited along with its run, but never
                // twice.
                EXPECT_LE(visits[e], 1);
                if (edges.boxes[e].overlaps(box, kContactTolerance)) {
                    EXPECT_EQ(visits[e], 1) << "edge " << e;
                }
            }
        }
    }
}

// Along a line, every edge whose box meets the segment's and whose ends do
// not both lie beyond the tolerance on one side of the line is visited, once,
// whether its chain is bisected or halved by boxes.
TEST(MonotoneChains, EdgesNearALineAreAllVisited) {
    std::mt19937 rng(6);
    for (const PathSet& set : path_sets()) {
        SCOPED_TRACE(set.name);
        const Edges edges = edges_of(set.paths);
        const MonotoneChains chains = chains_of(edges);
        for (int trial = 0; trial < 400; ++trial) {
            const Point c1 = random_point(rng, edges);
            const Point c2 = random_point(rng, edges);
            const Point d = c2 - c1;
            const double length = std::sqrt(d.dot(d));
            // Two points drawn near the same vertex can nearly coincide and then give no usable
            // direction. The negated comparison also skips a length that is not a number.
            if (!(length > kContactTolerance)) continue;
            BoundingBox segment;
            segment.add(c1);
            segment.add(c2);
            std::vector<int> visits(edges.edges.size(), 0);
            auto keep = [&](const BoundingBox& run) { return run.overlaps(segment, kContactTolerance); };
            auto visit = [&](int e) {
                ++visits[e];
                return true;
            };
            // Each call handles a single chain, so the counts add up over all of them, and an edge
            // held by two chains would show as two visits.
            for (std::size_t c = 0; c < chains.count(); ++c) {
                // The sides are cross products, which equal the distance from the line times the
                // length, hence the scaling. The margin passed is twice the limit checked below,
                // so rounding cannot drop an edge right at one tolerance; edges between one and
                // two tolerances away may be visited or not.
                chains.for_each_edge_near_line(c, c1, d, 2 * kContactTolerance * length, keep, visit);
            }
            const double limit = kContactTolerance * length;
            for (std::size_t e = 0; e < visits.size(); ++e) {
                EXPECT_LE(visits[e], 1);
                const double side_a = orientation(c1, c2, edges.edges[e].a);
                const double side_b = orientation(c1, c2, edges.edges[e].b);
                // Both ends must lie strictly beyond the limit on the same side. With a limit of
                // L, sides of 2L and 3L are apart, but 2L and -2L are not, since that edge crosses
                // the line.
                const bool apart = (side_a > limit && side_b > limit) || (side_a < -limit && side_b < -limit);
                if (edges.boxes[e].overlaps(segment, kContactTolerance) && !apart) {
                    EXPECT_EQ(visits[e], 1) << "edge " << e << ", trial " << trial;
                }
            }
        }
    }
}

}  // namespace

}  // namespace polycover
