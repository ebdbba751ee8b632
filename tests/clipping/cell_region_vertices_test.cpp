#include "clipping/cell_region_vertices.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_fixtures.h"
#include "clipping/clipper_adapter.h"
#include "clipping/region_clipper.h"
#include "clipping/region_edge_grid.h"
#include "geos/geos_context.h"
#include "overlay_oracle.h"
#include "polygon_oracles.h"
#include "problem/random.h"
#include "problem/random_placement.h"
#include "problem/region.h"

namespace polycover {

namespace {

using clipping_test::each_once;
using clipping_test::NamedRegion;
using clipping_test::overlay_vertices;
using clipping_test::rectangle;
using clipping_test::regular_polygon;
using clipping_test::reversed;
using clipping_test::set_distance;
using clipping_test::test_cells;
using clipping_test::test_regions;
using clipping_test::voronoi_cells;
using clipping_test::winding;
using clipping_test::WindingContainment;
using clipping_test::without_repeats;

// The clipper alone: the cell within each part's border, less its holes.
std::vector<Point> clipper_route(PathClipper& clipper, const Region& region, const Polygon& cell) {
    std::vector<Point> points;
    for (const RegionPart& part : region.parts()) {
        const Paths inside =
            clipper.intersect(std::span<const Polygon>(&cell, 1), std::span<const Polygon>(&part.border, 1)).value();
        const Paths outside_holes = clipper.difference(inside, part.holes).value();
        for (const Polygon& path : outside_holes) points.insert(points.end(), path.begin(), path.end());
    }
    return points;
}

// Crossings the clipper computes from edges rounded to its grid move by less
// than this on these cells.
constexpr double kClipperRounding = 1e-9;

// The vertex sets without rounding against the independent overlay within
// 1e-12, and clip_cells (on the clipper's grid) against the clipper route
// within its rounding; only a few contacts may be left to the clipper.
TEST(CellRegionVertices, AgreeWithAnOverlayAndWithTheClipperRoute) {
    const geos::Context context;
    for (const NamedRegion& named : test_regions()) {
        const Region& region = named.region;
        std::vector<BoundaryEdge> edges;
        region.for_each_ring([&](const Polygon& ring, bool hole) { append_boundary_edges(ring, hole, edges); });
        mark_pinched_vertices(edges);
        const WindingContainment containment(region);
        const std::vector<Polygon> cells = test_cells(region);
        CellRegionVertices exact;
        RegionClipper clipper(region);
        PathClipper paths;
        std::vector<std::vector<Point>> fast;
        ASSERT_TRUE(clipper.clip_cells(cells, fast));
        int decided = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            std::vector<Point> vertices;
            if (exact.intersect(cells[i], edges, containment, vertices)) {
                ++decided;
                EXPECT_LE(set_distance(each_once(vertices),
                                       each_once(overlay_vertices(context, region, without_repeats(cells[i])))),
                          1e-12)
                    << named.name << " cell " << i;
            }
            EXPECT_LE(set_distance(each_once(fast[i]), each_once(clipper_route(paths, region, cells[i]))),
                      kClipperRounding)
                << named.name << " cell " << i;
        }
        EXPECT_GE(decided, static_cast<int>(cells.size()) * 95 / 100) << named.name;
        EXPECT_LE(clipper.clipper_cells(), static_cast<long>(cells.size()) / 20) << named.name;
    }
}

// The contacts the fast route decides, one cell each, on a square with a
// square hole: every one stays off the clipper and matches the overlay.
TEST(CellRegionVertices, EachKindOfContactIsDecidedWithoutTheClipper) {
    const geos::Context context;
    const double above_eleven = std::nextafter(11.0, 12.0);
    struct Case {
        const char* name;
        Polygon cell;
    };
    const std::vector<Case> cases{
        {"wholly inside", {{1, 1}, {3, 1}, {2, 3}}},
        {"along the border", {{8, 2}, {10, 2}, {10, 4}, {8, 4}}},
        {"across the border", {{9, 5}, {11, 5}, {10, 7}}},
        {"region corner on a cell edge", {{9, -1}, {11, 1}, {9, 1}}},
        {"cell vertex on a region edge", {{5, 0}, {7, 2}, {3, 2}}},
        {"hole inside the cell", {{3, 3}, {7, 3}, {7, 7}, {3, 7}}},
        {"hole corner inside the cell", {{5, 5}, {8, 5}, {8, 8}, {5, 8}}},
        {"a corner twice, a rounding apart", {{8, 8}, {11, 8}, {11, 11}, {above_eleven, 11}, {8, 11}}},
    };
    for (const bool constrained : {false, true}) {
        const Region region(rectangle(0, 0, 10, 10), {rectangle(4, 4, 6, 6)}, constrained);
        RegionClipper clipper(region);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<std::vector<Point>> out;
            ASSERT_TRUE(clipper.clip_cells({c.cell}, out));
            EXPECT_FALSE(out[0].empty());
            EXPECT_LE(
                set_distance(each_once(out[0]), each_once(overlay_vertices(context, region, without_repeats(c.cell)))),
                1e-12);
        }
        EXPECT_EQ(clipper.clipper_cells(), 0);
    }
}

}  // namespace

}  // namespace polycover
