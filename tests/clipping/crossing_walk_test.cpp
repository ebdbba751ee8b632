#include "clipping/crossing_walk.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_fixtures.h"
#include "clipping/boundary_edge.h"
#include "clipping/cell_region_vertices.h"
#include "clipping/edge_chains.h"
#include "clipping/oriented_cell.h"
#include "polygon_oracles.h"
#include "problem/region.h"

namespace polycover {

namespace {

using clipping_test::NamedRegion;
using clipping_test::rectangle;
using clipping_test::reversed;
using clipping_test::sorted;
using clipping_test::test_cells;
using clipping_test::test_regions;
using clipping_test::WindingContainment;

// The region's edges as the contact rules take them: every edge, directed and
// with its pinched vertices marked.
std::vector<BoundaryEdge> all_edges(const Region& region) {
    std::vector<BoundaryEdge> edges;
    region.for_each_ring([&](const Polygon& ring, bool hole) { append_boundary_edges(ring, hole, edges); });
    mark_pinched_vertices(edges);
    return edges;
}

// Where the walk (walk_cell) decides one of a region's test cells, it gives
// the contact rules' vertex set on `edges` to the last bit. The test cells put
// sites on the boundary's vertices and close cells along the region's box, so
// that many are contacts it declines; it still decides half.
template <class WalkCell>
void expect_the_rules_sets(const NamedRegion& named, const std::vector<BoundaryEdge>& edges, WalkCell walk_cell) {
    const WindingContainment containment(named.region);
    CellRegionVertices rules;
    OrientedCell cell;
    int decided_by_rules = 0;
    int walked = 0;
    for (const Polygon& polygon : test_cells(named.region)) {
        if (!cell.orient(polygon)) continue;
        std::vector<Point> expected;
        if (!rules.intersect(cell, edges, containment, expected)) continue;
        ++decided_by_rules;
        std::vector<Point> vertices;
        if (!walk_cell(cell, containment, vertices)) continue;
        ++walked;
        EXPECT_EQ(sorted(vertices), sorted(expected)) << named.name;
    }
    EXPECT_GE(walked, decided_by_rules / 2) << named.name;
}

EdgeChains chains_of(const Region& region) {
    EdgeChains chains;
    chains.assign_region(region);
    return chains;
}

// On regions of few edges and of many, in few chains and in many.
TEST(CrossingWalk, GivesTheContactRulesSetWhereverItDecides) {
    for (const NamedRegion& named : test_regions()) {
        const EdgeChains chains = chains_of(named.region);
        CrossingWalk walk;
        expect_the_rules_sets(named, all_edges(named.region),
                              [&](const OrientedCell& cell, const Containment&, std::vector<Point>& vertices) {
                                  return walk.intersect(cell, chains, vertices);
                              });
    }
}

// A piece given as its paths (the polygon clipper's direction: border
// counter-clockwise, holes clockwise).
TEST(CrossingWalk, GivesTheContactRulesSetOnAPieceOfFewPaths) {
    for (const NamedRegion& named : test_regions()) {
        const Region& region = named.region;
        std::vector<Polygon> paths;
        region.for_each_ring([&](const Polygon& ring, bool hole) {
            paths.push_back((clipping_test::signed_area(ring) > 0) == hole ? reversed(ring) : ring);
        });
        EdgeChains piece;
        piece.assign_directed(paths);
        CrossingWalk walk;
        expect_the_rules_sets(named, piece.edges(),
                              [&](const OrientedCell& cell, const Containment&, std::vector<Point>& vertices) {
                                  return walk.intersect(cell, piece, vertices);
                              });
    }
}

struct WalkCase {
    std::string name;
    Polygon cell;
    // Whether the walk decides the cell, and then its vertex set.
    bool decided;
    std::vector<Point> vertices;
};

// A square of side 10 with a square hole in its middle.
Region holed_square() { return Region(rectangle(0, 0, 10, 10), {reversed(rectangle(4, 4, 6, 6))}, false); }

TEST(CrossingWalk, DecidesProperCrossingsAndWholePathsAndDeclinesContacts) {
    const Region region = holed_square();
    const std::vector<BoundaryEdge> edges = all_edges(region);
    const WindingContainment containment(region);
    const EdgeChains chains = chains_of(region);
    const std::vector<WalkCase> cases{
        {"the hole wholly inside",
         rectangle(3, 3, 7, 7),
         true,
         {{3, 3}, {7, 3}, {7, 7}, {3, 7}, {4, 4}, {6, 4}, {6, 6}, {4, 6}}},
        {"the whole region inside",
         rectangle(-1, -1, 11, 11),
         true,
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {4, 4}, {6, 4}, {6, 6}, {4, 6}}},
        {"in and out across one edge", Polygon{{1, -1}, {3, -1}, {2, 1}}, true, {{2, 1}, {1.5, 0}, {2.5, 0}}},
        {"across a corner", rectangle(-1, -1, 1, 1), true, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"wholly inside", rectangle(1, 1, 2, 2), true, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}},
        {"wholly outside", rectangle(11, 1, 12, 2), true, {}},
        {"inside the hole", rectangle(4.5, 4.5, 5.5, 5.5), true, {}},
        {"a cell vertex on the border", rectangle(0, 1, 2, 3), false, {}},
        {"a cell edge along the hole", rectangle(6, 4.5, 7, 5.5), false, {}},
        {"a hole corner within the tolerance of a cell edge", rectangle(1, 1, 4 - 5e-10, 5), false, {}},
    };
    for (const WalkCase& c : cases) {
        CrossingWalk walk;
        OrientedCell cell;
        ASSERT_TRUE(cell.orient(c.cell)) << c.name;
        std::vector<Point> vertices;
        ASSERT_EQ(walk.intersect(cell, chains, vertices), c.decided) << c.name;
        if (!c.decided) continue;
        EXPECT_EQ(sorted(vertices), sorted(c.vertices)) << c.name;
        CellRegionVertices rules;
        std::vector<Point> expected;
        ASSERT_TRUE(rules.intersect(cell, edges, containment, expected)) << c.name;
        EXPECT_EQ(sorted(vertices), sorted(expected)) << c.name;
    }
}

// Two holes that touch at a corner pinch the region there: with that corner
// inside a cell the walk leaves the cell to the contact rules.
TEST(CrossingWalk, DeclinesAPinchedVertexInsideTheCell) {
    const Region region(rectangle(0, 0, 10, 10), {reversed(rectangle(2, 2, 4, 4)), reversed(rectangle(4, 4, 6, 6))},
                        false);
    const EdgeChains chains = chains_of(region);
    CrossingWalk walk;
    OrientedCell cell;
    ASSERT_TRUE(cell.orient(rectangle(3, 3, 5, 5)));
    std::vector<Point> vertices;
    EXPECT_FALSE(walk.intersect(cell, chains, vertices));
}

}  // namespace

}  // namespace polycover
