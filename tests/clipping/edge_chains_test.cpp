#include "clipping/edge_chains.h"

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

struct PathSet {
    std::string name;
    std::vector<Polygon> paths;
};

std::vector<PathSet> path_sets() {
    Polygon spikes;
    for (int k = 0; k < 64; ++k) {
        const double a = 6.283185307179586 * k / 64;
        const double radius = k % 2 == 0 ? 0.5 : 0.3;
        spikes.emplace_back(0.5 + radius * std::cos(a), 0.5 + radius * std::sin(a));
    }
    // Level and upright steps, a collinear run and a repeated vertex.
    const Polygon staircase{{0, 0},     {0.25, 0},  {0.5, 0},   {0.5, 0},   {1, 0},   {1, 0.2}, {0.8, 0.2},
                            {0.8, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.6}, {0.4, 1}, {0, 1}};
    return {
        {"disk of 720 edges", {regular_polygon({0.5, 0.5}, 0.5, 720)}},
        {"square with a hole of 200 edges",
         {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, reversed(regular_polygon({0.5, 0.5}, 0.3, 200))}},
        {"spikes", {spikes}},
        {"staircase", {staircase}},
        {"two disks", {regular_polygon({0.3, 0.3}, 0.2, 90), regular_polygon({0.7, 0.7}, 0.2, 90)}},
    };
}

EdgeChains chains_of(const std::vector<Polygon>& paths) {
    EdgeChains chains;
    chains.assign_directed(paths);
    return chains;
}

// Boxes and segments all over the paths' box and beyond, from points a few
// tolerances off the paths' vertices as well as anywhere.
Point random_point(std::mt19937& rng, const EdgeChains& chains) {
    // One draw per statement: the order of a call's arguments is the
    // compiler's.
    std::uniform_real_distribution<double> unit(-0.1, 1.1);
    if (rng() % 2 == 0) {
        const double x = unit(rng);
        return Point(x, unit(rng));
    }
    const BoundaryEdge& edge = chains.edges()[rng() % chains.edges().size()];
    std::uniform_real_distribution<double> off(-3 * kContactTolerance, 3 * kContactTolerance);
    const double dx = off(rng);
    return Point(edge.a.x + dx, edge.a.y + off(rng));
}

// Calls check(chains, box) for each path set with boxes all over its box
// and beyond, their corners drawn as random_point draws them.
template <class Check>
void for_random_boxes(unsigned seed, Check check) {
    std::mt19937 rng(seed);
    for (const PathSet& set : path_sets()) {
        SCOPED_TRACE(set.name);
        const EdgeChains chains = chains_of(set.paths);
        for (int trial = 0; trial < 400; ++trial) {
            BoundingBox box;
            box.add(random_point(rng, chains));
            box.add(random_point(rng, chains));
            check(chains, box);
        }
    }
}

TEST(EdgeChains, EveryEdgeBelongsToOneChain) {
    for (const PathSet& set : path_sets()) {
        SCOPED_TRACE(set.name);
        const EdgeChains chains = chains_of(set.paths);
        std::vector<int> visits(chains.edges().size(), 0);
        chains.for_each_edge_kept([](const BoundingBox&) { return true; },
                                  [&](int e) {
                                      ++visits[e];
                                      return true;
                                  });
        for (std::size_t e = 0; e < visits.size(); ++e) EXPECT_EQ(visits[e], 1) << "edge " << e;
    }
}

// Halving runs by their boxes finds every edge whose box meets a box, once.
TEST(EdgeChains, RunsKeptByBoxHoldEveryEdgeWhoseBoxMeetsIt) {
    for_random_boxes(5, [](const EdgeChains& chains, const BoundingBox& box) {
        std::vector<int> visits(chains.edges().size(), 0);
        chains.for_each_edge_kept([&](const BoundingBox& run) { return run.overlaps(box, kContactTolerance); },
                                  [&](int e) {
                                      ++visits[e];
                                      return true;
                                  });
        for (std::size_t e = 0; e < visits.size(); ++e) {
            EXPECT_LE(visits[e], 1);
            if (chains.edge_boxes()[e].overlaps(box, kContactTolerance)) {
                EXPECT_EQ(visits[e], 1) << "edge " << e;
            }
        }
    });
}

// Along a line, every edge whose box meets the segment's and whose ends do
// not both lie beyond the tolerance on one side of the line is visited, once,
// whether its chain is bisected or halved by boxes.
TEST(EdgeChains, EdgesNearALineAreAllVisited) {
    std::mt19937 rng(6);
    for (const PathSet& set : path_sets()) {
        SCOPED_TRACE(set.name);
        const EdgeChains chains = chains_of(set.paths);
        for (int trial = 0; trial < 400; ++trial) {
            const Point c1 = random_point(rng, chains);
            const Point c2 = random_point(rng, chains);
            const Point d = c2 - c1;
            const double length = std::sqrt(d.dot(d));
            if (!(length > kContactTolerance)) continue;
            BoundingBox segment;
            segment.add(c1);
            segment.add(c2);
            std::vector<int> visits(chains.edges().size(), 0);
            auto keep = [&](const BoundingBox& run) { return run.overlaps(segment, kContactTolerance); };
            auto visit = [&](int e) {
                ++visits[e];
                return true;
            };
            for (std::size_t c = 0; c < chains.chain_count(); ++c) {
                chains.for_each_edge_near_line(c, c1, d, 2 * kContactTolerance * length, keep, visit);
            }
            const double limit = kContactTolerance * length;
            for (std::size_t e = 0; e < visits.size(); ++e) {
                EXPECT_LE(visits[e], 1);
                const double side_a = orientation(c1, c2, chains.edges()[e].a);
                const double side_b = orientation(c1, c2, chains.edges()[e].b);
                const bool apart = (side_a > limit && side_b > limit) || (side_a < -limit && side_b < -limit);
                if (chains.edge_boxes()[e].overlaps(segment, kContactTolerance) && !apart) {
                    EXPECT_EQ(visits[e], 1) << "edge " << e << ", trial " << trial;
                }
            }
        }
    }
}

// The chains met by a box, through their groups' boxes, are those whose own
// boxes meet it, each once and in their order, and stopping stops.
TEST(EdgeChains, ChainsMeetingABoxAreThoseWhoseBoxesMeetIt) {
    for_random_boxes(8, [](const EdgeChains& chains, const BoundingBox& box) {
        const auto meets = [&](const BoundingBox& b) { return b.overlaps(box, kContactTolerance); };
        std::vector<std::size_t> expected;
        for (std::size_t c = 0; c < chains.chain_count(); ++c) {
            if (meets(chains.chain_box(c))) expected.push_back(c);
        }
        std::vector<std::size_t> met;
        EXPECT_TRUE(chains.for_each_chain_meeting(meets, [&](std::size_t c) {
            met.push_back(c);
            return true;
        }));
        EXPECT_EQ(met, expected);
        if (expected.size() < 2) return;
        met.clear();
        EXPECT_FALSE(chains.for_each_chain_meeting(meets, [&](std::size_t c) {
            met.push_back(c);
            return met.size() < 2;
        }));
        EXPECT_EQ(met, std::vector<std::size_t>(expected.begin(), expected.begin() + 2));
    });
}

// The paths' structure as a walk along them reads it: each path's edges in
// order from its first, the last leading back to the first.
TEST(EdgeChains, PathsAreWalkedInTheirOrder) {
    for (const PathSet& set : path_sets()) {
        SCOPED_TRACE(set.name);
        const EdgeChains chains = chains_of(set.paths);
        ASSERT_EQ(chains.path_count(), static_cast<int>(set.paths.size()));
        for (int path = 0; path < chains.path_count(); ++path) {
            const Polygon& given = set.paths[static_cast<std::size_t>(path)];
            const int first = chains.first_edge_of(path);
            ASSERT_EQ(chains.path_end(path) - first, static_cast<int>(given.size()));
            int e = first;
            for (std::size_t k = 0; k < given.size(); ++k) {
                EXPECT_EQ(chains.path_of(e), path);
                EXPECT_EQ(chains.edges()[e].a, given[k]);
                EXPECT_EQ(chains.edges()[e].b, given[(k + 1) % given.size()]);
                e = chains.next_edge(e);
            }
            EXPECT_EQ(e, first);
        }
    }
}

// The edges near a box are those whose boxes come within the tolerance of
// it, each once and in their order, and stopping stops.
TEST(EdgeChains, EdgesNearABoxAreThoseWhoseBoxesReachIt) {
    for_random_boxes(7, [](const EdgeChains& chains, const BoundingBox& box) {
        std::vector<int> expected;
        for (std::size_t e = 0; e < chains.edges().size(); ++e) {
            if (chains.edge_boxes()[e].overlaps(box, kContactTolerance)) expected.push_back(static_cast<int>(e));
        }
        std::vector<int> met;
        EXPECT_TRUE(chains.for_each_edge_near(box, [&](int e) {
            met.push_back(e);
            return true;
        }));
        EXPECT_EQ(met, expected);
        EXPECT_EQ(chains.any_edge_near(box), !expected.empty());
    });
}

// The winding number against the sum over every edge of the paths, at
// points anywhere and a few tolerances off the vertices, and at the
// vertices' own heights, where a chain's ends meet.
TEST(EdgeChains, WindingMatchesTheSumOverEveryEdge) {
    std::mt19937 rng(8);
    for (const PathSet& set : path_sets()) {
        SCOPED_TRACE(set.name);
        const EdgeChains chains = chains_of(set.paths);
        const auto expected = [&](Point p) {
            int w = 0;
            for (const BoundaryEdge& edge : chains.edges()) w += ray_crossing(edge, p);
            return w;
        };
        for (int trial = 0; trial < 2000; ++trial) {
            Point p = random_point(rng, chains);
            if (trial % 4 == 0) p.y = chains.edges()[rng() % chains.edges().size()].a.y;
            ASSERT_EQ(chains.winding(p), expected(p)) << p.x << " " << p.y;
            EXPECT_EQ(chains.contains(p), expected(p) != 0);
        }
    }
}

}  // namespace

}  // namespace polycover
