#include "clipping/edge_strips.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_fixtures.h"
#include "clipping/region_edge_grid.h"

namespace polycover {

namespace {

using clipping_test::NamedRegion;
using clipping_test::test_cells;
using clipping_test::test_regions;

struct EdgeSet {
    std::string name;
    std::vector<BoundingBox> edge_boxes;
    BoundingBox region_box;
    // Boxes to look up besides those made at each edge box's sides.
    std::vector<BoundingBox> queries;
};

BoundingBox box_of(Point a, Point b) {
    BoundingBox box;
    box.add(a);
    box.add(b);
    return box;
}

// Boxes whose sides lie at the overlap test's threshold of an edge box's
// sides: a tolerance away, and a rounding either side of that.
std::vector<BoundingBox> threshold_boxes(const BoundingBox& b) {
    std::vector<BoundingBox> boxes;
    const double m = kContactTolerance;
    for (const double gap : {m, std::nextafter(m, 0.0), std::nextafter(m, 1.0), 0.0}) {
        const double size = 0.25;
        boxes.push_back(box_of({b.right + gap, b.bottom}, {b.right + gap + size, b.top}));
        boxes.push_back(box_of({b.left - gap - size, b.bottom}, {b.left - gap, b.top}));
        boxes.push_back(box_of({b.left, b.top + gap}, {b.right, b.top + gap + size}));
        boxes.push_back(box_of({b.left, b.bottom - gap - size}, {b.right, b.bottom - gap}));
        boxes.push_back(box_of({b.right + gap, b.top + gap}, {b.right + gap, b.top + gap}));
    }
    return boxes;
}

std::vector<EdgeSet> edge_sets() {
    std::vector<EdgeSet> sets;
    // The regions of few edges, as the clipper's grid lists their edges,
    // looked up by their test cells' boxes.
    for (const NamedRegion& named : test_regions()) {
        const RegionEdgeGrid grid(named.region);
        if (grid.edge_boxes().size() > EdgeStrips::kMaxEdges) continue;
        EdgeSet set{named.name, grid.edge_boxes(), grid.box(), {}};
        for (const Polygon& cell : test_cells(named.region)) set.queries.push_back(bounding_box(cell));
        sets.push_back(set);
    }
    // Random segments on a coarse lattice, some beyond the region's box,
    // looked up by random boxes on the same lattice.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> lattice(-4, 36);
    const auto lattice_point = [&] { return Point(lattice(random) / 32.0, lattice(random) / 32.0); };
    EdgeSet scattered{"scattered segments", {}, box_of({0, 0}, {1, 1}), {}};
    for (std::size_t e = 0; e < EdgeStrips::kMaxEdges; ++e) {
        scattered.edge_boxes.push_back(box_of(lattice_point(), lattice_point()));
    }
    for (int k = 0; k < 400; ++k) scattered.queries.push_back(box_of(lattice_point(), lattice_point()));
    sets.push_back(scattered);
    // A region of no height: every row strip is the same line.
    sets.push_back({"flat region", {box_of({0, 2}, {1, 2}), box_of({1, 2}, {3, 2})}, box_of({0, 2}, {3, 2}), {}});
    return sets;
}

// Every edge whose box the overlap test finds near a box is in its mask,
// down to boxes a rounding either side of the tolerance.
TEST(EdgeStrips, ListEveryEdgeWhoseBoxComesNear) {
    for (const EdgeSet& set : edge_sets()) {
        const EdgeStrips strips(set.edge_boxes, set.region_box);
        std::vector<BoundingBox> queries = set.queries;
        for (const BoundingBox& b : set.edge_boxes) {
            const std::vector<BoundingBox> at_threshold = threshold_boxes(b);
            queries.insert(queries.end(), at_threshold.begin(), at_threshold.end());
        }
        long listed = 0;
        for (const BoundingBox& query : queries) {
            const std::uint32_t mask = strips.near(query);
            listed += std::popcount(mask);
            for (std::size_t e = 0; e < set.edge_boxes.size(); ++e) {
                if (!set.edge_boxes[e].overlaps(query, kContactTolerance)) continue;
                EXPECT_NE(mask & (std::uint32_t{1} << e), 0u) << set.name << ", edge " << e;
            }
        }
        // The strips leave out some edges that are not near, or they would
        // save nothing.
        if (set.edge_boxes.size() > EdgeStrips::kTestedDirectly) {
            EXPECT_LT(listed, static_cast<long>(queries.size() * set.edge_boxes.size())) << set.name;
        }
    }
}

TEST(EdgeStrips, ListEveryEdgeForABoxOutOfOrder) {
    const std::vector<BoundingBox> edge_boxes{box_of({0, 0}, {1, 0}), box_of({1, 0}, {1, 1}), box_of({0, 1}, {0, 0})};
    const EdgeStrips strips(edge_boxes, box_of({0, 0}, {1, 1}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    BoundingBox with_nan = box_of({0.5, 0.5}, {0.6, 0.6});
    with_nan.left = nan;
    EXPECT_EQ(strips.near(with_nan), 0b111u);
    with_nan = box_of({0.5, 0.5}, {0.6, 0.6});
    with_nan.top = nan;
    EXPECT_EQ(strips.near(with_nan), 0b111u);
    EXPECT_EQ(strips.near(BoundingBox()), 0b111u);
}

}  // namespace

}  // namespace polycover
