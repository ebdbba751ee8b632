#include "clipping/region_interior.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "clipping/clipper_adapter.h"
#include "clipping/region_clipper.h"
#include "polygon_oracles.h"
#include "problem/random.h"
#include "problem/random_placement.h"
#include "problem/region.h"
#include "regionio/tagged_reader.h"

namespace polycover {

namespace {

using clipping_test::rectangle;
using clipping_test::reversed;
using clipping_test::set_distance;
using clipping_test::signed_area;
using clipping_test::sorted;
using clipping_test::voronoi_cells;

const Polygon kSquare = rectangle(0, 0, 10, 10);
const Polygon kHole = rectangle(4, 4, 6, 6);
// An L: the square (5, 5) .. (10, 10) is missing.
const Polygon kL{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
const Polygon kTriangle{{0, 0}, {10, 0}, {0, 10}};

// The interior test keeps references to the region: temporaries would dangle.
static_assert(std::is_constructible_v<RegionInterior, const Polygon&, const std::vector<Polygon>&>);
static_assert(!std::is_constructible_v<RegionInterior, const Polygon&, std::vector<Polygon>&&>);
static_assert(!std::is_constructible_v<RegionInterior, Polygon&&, const std::vector<Polygon>&>);

Polygon on_grid(const Polygon& polygon) {
    Polygon grid;
    for (const Point& p : polygon) grid.push_back(from_clipping_grid(*to_clipping_grid(p)));
    return grid;
}

// Decisions at the edge of what may bypass the clipper. A cell that touches
// the border or a hole, or comes within 1e-9 of one, is left to the clipper,
// as is any cell the clipper would not hand back unchanged.
TEST(RegionInterior, DecidesWhichCellsBypassTheClipper) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Polygon border;
        std::vector<Polygon> holes;
        Polygon cell;
        bool holds;
    };
    const std::vector<Case> cases{
        {"cell well inside", kSquare, {kHole}, rectangle(1, 1, 2, 3), true},
        {"cell beside the hole's box", kSquare, {kHole}, {{1, 1}, {3.9, 1}, {3.9, 8}}, true},
        {"hole in the cell's box but apart", kSquare, {kHole}, {{3, 3}, {8, 3}, {3, 4.2}}, true},
        {"vertex on the border", kSquare, {kHole}, rectangle(0, 1, 2, 3), false},
        {"vertex 5e-10 inside the border", kSquare, {}, rectangle(5e-10, 1, 2, 3), false},
        {"vertex 2e-9 inside the border", kSquare, {}, rectangle(2e-9, 1, 2, 3), true},
        {"cell across the border", kSquare, {}, rectangle(-1, 1, 2, 3), false},
        {"cell outside the border", kSquare, {}, rectangle(11, 1, 12, 3), false},
        {"cell around the whole region", kSquare, {}, rectangle(-1, -1, 11, 11), false},
        {"hole inside the cell", kSquare, {kHole}, rectangle(3, 3, 7, 7), false},
        {"cell inside the hole", kSquare, {kHole}, rectangle(4.5, 4.5, 5.5, 5.5), false},
        {"cell across a hole corner", kSquare, {kHole}, rectangle(5, 5, 8, 8), false},
        {"cell sharing an edge with the hole", kSquare, {kHole}, rectangle(6, 4, 8, 6), false},
        {"cell 5e-10 from the hole", kSquare, {kHole}, rectangle(6 + 5e-10, 4, 8, 6), false},
        {"hole corner 3.5e-10 from a cell edge", kSquare, {kHole}, {{7, 5 + 5e-10}, {9, 9}, {5, 7 + 5e-10}}, false},
        {"hole corner 3.5e-9 from a cell edge", kSquare, {kHole}, {{7, 5 + 5e-9}, {9, 9}, {5, 7 + 5e-9}}, true},
        {"cell across the L's reflex corner", kL, {}, rectangle(4, 4, 6, 6), false},
        {"cell in the L's missing square", kL, {}, rectangle(6, 6, 8, 8), false},
        {"cell inside the L within its box", kL, {}, rectangle(1, 6, 4, 9), true},
        {"reflex corner 5e-10 from a cell edge", kL, {}, {{1, 1}, {9, 1}, {5 - 5e-10, 5 + 1e-10}}, false},
        {"convex border, box inside, cell outside", kTriangle, {}, rectangle(6, 6, 8, 8), false},
        {"convex border, cell inside", kTriangle, {}, rectangle(1, 1, 3, 3), true},
        {"vertex in the middle of an edge", kSquare, {}, {{1, 1}, {2, 1}, {3, 1}, {3, 3}}, false},
        {"repeated vertex", kSquare, {}, {{1, 1}, {3, 1}, {3, 1}, {3, 3}}, false},
        {"vertices 1e-11 apart, one on the grid", kSquare, {}, {{1, 1}, {3, 1}, {3 + 1e-11, 1}, {3, 3}}, false},
        {"reflex vertex", kSquare, {}, {{1, 1}, {3, 1}, {2, 2}, {3, 3}, {1, 3}}, false},
        {"bow tie", kSquare, {}, {{1, 1}, {3, 3}, {3, 1}, {1, 3}}, false},
        {"pentagram", kSquare, {}, {{5, 8}, {6.76, 2.57}, {2.15, 5.93}, {7.85, 5.93}, {3.24, 2.57}}, false},
        {"two vertices", kSquare, {}, {{1, 1}, {2, 2}}, false},
        {"NaN vertex", kSquare, {}, {{nan, 1}, {2, 1}, {2, 2}}, false},
        {"infinite vertex", kSquare, {}, {{1, 1}, {std::numeric_limits<double>::infinity(), 1}, {2, 2}}, false},
        {"degenerate border", {{0, 0}, {10, 0}}, {}, rectangle(1, 1, 2, 2), false},
    };
    for (const Case& c : cases) {
        for (int flips = 0; flips < 4; ++flips) {
            const Polygon cell = flips & 1 ? reversed(c.cell) : c.cell;
            const Polygon border = flips & 2 ? reversed(c.border) : c.border;
            RegionInterior interior(border, c.holes);
            Polygon piece;
            const bool holds = interior.holds(cell, piece);
            EXPECT_EQ(holds, c.holds) << c.name << ", orientation " << flips;
            if (!holds || !c.holds) continue;
            // What the clipper would give: the cell on its grid, counter-clockwise.
            EXPECT_GT(signed_area(piece), 0) << c.name;
            EXPECT_EQ(sorted(piece), sorted(on_grid(c.cell))) << c.name;
        }
    }
}

// Vertices off the clipping grid come back on it, as the clipper returns them,
// so that vertices shared by a cell that bypasses the clipper and one that
// goes through it agree exactly.
TEST(RegionInterior, VerticesComeBackOnTheClippingGrid) {
    const Polygon cell{{1.00000000001234, 1}, {3, 1.00000000004}, {2, 3.00000000012}};
    const std::vector<Polygon> no_holes;
    RegionInterior interior(kSquare, no_holes);
    Polygon piece;
    ASSERT_TRUE(interior.holds(cell, piece));
    EXPECT_EQ(sorted(piece), sorted(Polygon{{1, 1}, {3, 1}, {2, 3.0000000001}}));
    PathClipper clipper;
    const Paths clipped =
        clipper.Intersect(std::span<const Polygon>(&cell, 1), std::span<const Polygon>(&kSquare, 1)).value();
    ASSERT_EQ(clipped.size(), 1u);
    EXPECT_EQ(sorted(piece), sorted(clipped[0]));
}

// Random convex cells of every size anywhere around the region, most of them
// across its border or its holes.
std::vector<Polygon> scattered_cells(MinStdRandom& rng, const BoundingBox& box, int count) {
    std::vector<Polygon> cells;
    const double span = std::max(box.right - box.left, box.top - box.bottom);
    for (int i = 0; i < count; ++i) {
        // One draw a statement: the order in which a call's arguments are
        // evaluated differs between compilers, and so would the cells. y
        // first keeps the cells the clipper's rounding was bounded on.
        const double y = rng.uniform(box.bottom - 0.1 * span, box.top + 0.1 * span);
        const double x = rng.uniform(box.left - 0.1 * span, box.right + 0.1 * span);
        const Point centre(x, y);
        const double radius = span * rng.uniform(0.005, 0.3);
        const int corners = static_cast<int>(rng.uniform_int(3, 8));
        const double turn = rng.uniform(0, 2 * M_PI);
        Polygon cell;
        for (int k = 0; k < corners; ++k) {
            const double angle = turn + 2 * M_PI * k / corners;
            cell.emplace_back(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
        }
        cells.push_back(rng.uniform_int(0, 1) ? cell : reversed(cell));
    }
    return cells;
}

// The route every cell took before the shortcut: intersection with the
// border, then difference with all holes.
Paths clipper_route(PathClipper& clipper, const Region& region, const Polygon& cell) {
    const Paths inside =
        clipper.Intersect(std::span<const Polygon>(&cell, 1), std::span<const Polygon>(&region.border(), 1)).value();
    return clipper.Difference(inside, region.holes()).value();
}

// Crossings the clipper computes from edges rounded to its grid; on these
// cells they move by less than this.
constexpr double kClipperRounding = 1e-9;

std::vector<Point> flat(const Paths& paths) {
    std::vector<Point> points;
    for (const Polygon& path : paths) points.insert(points.end(), path.begin(), path.end());
    return points;
}

// Each path's vertex set and orientation, in a canonical order.
std::vector<std::pair<std::vector<Point>, bool>> canonical(const Paths& paths) {
    std::vector<std::pair<std::vector<Point>, bool>> out;
    for (const Polygon& path : paths) out.emplace_back(sorted(path), signed_area(path) > 0);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        const Point& p = a.first.front();
        const Point& q = b.first.front();
        return p.x < q.x || (p.x == q.x && p.y < q.y);
    });
    return out;
}

// On Voronoi cells of seeded random placements and on scattered convex
// cells, over the bundled regions (convex, non-convex, with one and with
// several holes), clip_pieces() gives exactly what the clipper route gives,
// as oriented paths, and clip_cells() the same point sets up to the
// clipper's rounding of crossings. Both kinds of cell must occur: ones that
// RegionInterior lets bypass the clipper and ones it does not.
TEST(RegionInterior, ClippingAgreesWithTheClipperRouteOnBundledRegions) {
    for (const std::string name : {"Square", "Triangle", "LShape", "Irregular", "SquareHole", "SquareHoles"}) {
        const Region region = read_region_file(region_file_path(POLYCOVER_DATA_DIR, name), false);
        MinStdRandom rng(4242);
        std::vector<Polygon> cells = scattered_cells(rng, region.box(), 150);
        for (int n : {3, 12, 40}) {
            SeedSequence seeds(1000 + static_cast<std::uint64_t>(n));
            const std::vector<Polygon> diagram = voronoi_cells(random_placement(region, n, seeds), region.box());
            cells.insert(cells.end(), diagram.begin(), diagram.end());
        }
        RegionClipper region_clipper(region);
        std::vector<std::vector<Point>> points;
        EXPECT_TRUE(region_clipper.clip_cells(cells, points));
        const std::vector<std::vector<Polygon>> paths = region_clipper.clip_pieces(cells).value();
        ASSERT_EQ(points.size(), cells.size()) << name;
        ASSERT_EQ(paths.size(), cells.size()) << name;
        PathClipper clipper;
        RegionInterior interior(region.border(), region.holes());
        int bypassing = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const Paths expected = clipper_route(clipper, region, cells[i]);
            EXPECT_LE(set_distance(points[i], flat(expected)), kClipperRounding) << name << " cell " << i;
            EXPECT_EQ(canonical(paths[i]), canonical(expected)) << name << " cell " << i;
            Polygon piece;
            bypassing += interior.holds(cells[i], piece);
        }
        EXPECT_GT(bypassing, 20) << name;
        EXPECT_LT(bypassing, static_cast<int>(cells.size()) - 20) << name;
    }
}

}  // namespace

}  // namespace polycover
