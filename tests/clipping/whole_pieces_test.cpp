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

Polygon on_grid(const Polygon& polygon) {
    Polygon grid;
    for (const Point& p : polygon) grid.push_back(from_clipping_grid(*to_clipping_grid(p)));
    return grid;
}

// The route every cell took before the shortcut: intersection with the
// border, then difference with all holes.
Paths clipper_route(PathClipper& clipper, const Region& region, const Polygon& cell) {
    const Paths inside =
        clipper.intersect(std::span<const Polygon>(&cell, 1), std::span<const Polygon>(&region.border(), 1)).value();
    return clipper.difference(inside, region.holes()).value();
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

// Decisions at the edge of what may bypass the clipper. A cell that touches
// the border or a hole, or comes within the contact tolerance of one, is left
// to the clipper, as is any cell the clipper would not hand back unchanged;
// one well inside bypasses it; one a little apart from the boundary may go
// either way. Whichever way a cell goes, its piece is the clipper's.
TEST(WholePieces, DecideWhichCellsBypassTheClipper) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    enum class Bypass { yes, no, either };
    struct Case {
        const char* name;
        Polygon border;
        std::vector<Polygon> holes;
        Polygon cell;
        Bypass bypass;
    };
    const std::vector<Case> cases{
        {"cell well inside", kSquare, {kHole}, rectangle(1, 1, 2, 3), Bypass::yes},
        {"cell beside the hole's box", kSquare, {kHole}, {{1, 1}, {3.9, 1}, {3.9, 8}}, Bypass::either},
        {"hole in the cell's box but apart", kSquare, {kHole}, {{3, 3}, {8, 3}, {3, 4.2}}, Bypass::either},
        {"vertex on the border", kSquare, {kHole}, rectangle(0, 1, 2, 3), Bypass::no},
        {"vertex 5e-10 inside the border", kSquare, {}, rectangle(5e-10, 1, 2, 3), Bypass::no},
        {"vertex 2e-9 inside the border", kSquare, {}, rectangle(2e-9, 1, 2, 3), Bypass::either},
        {"cell across the border", kSquare, {}, rectangle(-1, 1, 2, 3), Bypass::no},
        {"cell outside the border", kSquare, {}, rectangle(11, 1, 12, 3), Bypass::no},
        {"cell around the whole region", kSquare, {}, rectangle(-1, -1, 11, 11), Bypass::no},
        {"hole inside the cell", kSquare, {kHole}, rectangle(3, 3, 7, 7), Bypass::no},
        {"cell inside the hole", kSquare, {kHole}, rectangle(4.5, 4.5, 5.5, 5.5), Bypass::no},
        {"cell across a hole corner", kSquare, {kHole}, rectangle(5, 5, 8, 8), Bypass::no},
        {"cell sharing an edge with the hole", kSquare, {kHole}, rectangle(6, 4, 8, 6), Bypass::no},
        {"cell 5e-10 from the hole", kSquare, {kHole}, rectangle(6 + 5e-10, 4, 8, 6), Bypass::no},
        {"hole corner 3.5e-10 from a cell edge",
         kSquare,
         {kHole},
         {{7, 5 + 5e-10}, {9, 9}, {5, 7 + 5e-10}},
         Bypass::no},
        {"hole corner 3.5e-9 from a cell edge",
         kSquare,
         {kHole},
         {{7, 5 + 5e-9}, {9, 9}, {5, 7 + 5e-9}},
         Bypass::either},
        {"cell across the L's reflex corner", kL, {}, rectangle(4, 4, 6, 6), Bypass::no},
        {"cell in the L's missing square", kL, {}, rectangle(6, 6, 8, 8), Bypass::no},
        {"cell inside the L within its box", kL, {}, rectangle(1, 6, 4, 9), Bypass::yes},
        {"reflex corner 5e-10 from a cell edge", kL, {}, {{1, 1}, {9, 1}, {5 - 5e-10, 5 + 1e-10}}, Bypass::no},
        {"convex border, box inside, cell outside", kTriangle, {}, rectangle(6, 6, 8, 8), Bypass::no},
        {"convex border, cell inside", kTriangle, {}, rectangle(1, 1, 3, 3), Bypass::yes},
        {"vertex in the middle of an edge", kSquare, {}, {{1, 1}, {2, 1}, {3, 1}, {3, 3}}, Bypass::no},
        {"repeated vertex", kSquare, {}, {{1, 1}, {3, 1}, {3, 1}, {3, 3}}, Bypass::no},
        {"vertices 1e-11 apart, one on the grid", kSquare, {}, {{1, 1}, {3, 1}, {3 + 1e-11, 1}, {3, 3}}, Bypass::no},
        {"reflex vertex", kSquare, {}, {{1, 1}, {3, 1}, {2, 2}, {3, 3}, {1, 3}}, Bypass::no},
        {"bow tie", kSquare, {}, {{1, 1}, {3, 3}, {3, 1}, {1, 3}}, Bypass::no},
        {"pentagram", kSquare, {}, {{5, 8}, {6.76, 2.57}, {2.15, 5.93}, {7.85, 5.93}, {3.24, 2.57}}, Bypass::no},
        {"two vertices", kSquare, {}, {{1, 1}, {2, 2}}, Bypass::no},
        {"NaN vertex", kSquare, {}, {{nan, 1}, {2, 1}, {2, 2}}, Bypass::no},
        {"infinite vertex", kSquare, {}, {{1, 1}, {std::numeric_limits<double>::infinity(), 1}, {2, 2}}, Bypass::no},
        {"degenerate border", {{0, 0}, {10, 0}}, {}, rectangle(1, 1, 2, 2), Bypass::no},
    };
    PathClipper clipper;
    for (const Case& c : cases) {
        for (int flips = 0; flips < 4; ++flips) {
            const Polygon cell = flips & 1 ? reversed(c.cell) : c.cell;
            const Region region(flips & 2 ? reversed(c.border) : c.border, c.holes, false);
            RegionClipper region_clipper(region);
            Polygon piece;
            const bool bypasses = region_clipper.whole_piece(cell, piece);
            if (c.bypass != Bypass::either) {
                EXPECT_EQ(bypasses, c.bypass == Bypass::yes) << c.name << ", orientation " << flips;
            }
            if (bypasses) {
                // What the clipper would give: the cell on its grid, counter-clockwise.
                EXPECT_GT(signed_area(piece), 0) << c.name;
                EXPECT_EQ(sorted(piece), sorted(on_grid(c.cell))) << c.name;
            }
            const bool finite = std::all_of(cell.begin(), cell.end(), [](Point p) { return std::isfinite(p.x + p.y); });
            if (!finite || c.border.size() < 3) continue;
            const std::optional<std::vector<Paths>> pieces = region_clipper.clip_pieces({cell});
            ASSERT_TRUE(pieces.has_value()) << c.name;
            EXPECT_EQ(canonical(pieces->front()), canonical(clipper_route(clipper, region, cell)))
                << c.name << ", orientation " << flips;
        }
    }
}

// Vertices off the clipping grid come back on it, as the clipper returns them,
// so that vertices shared by a cell that bypasses the clipper and one that
// goes through it agree exactly.
TEST(WholePieces, VerticesComeBackOnTheClippingGrid) {
    const Polygon cell{{1.00000000001234, 1}, {3, 1.00000000004}, {2, 3.00000000012}};
    const Region region(kSquare, {}, false);
    RegionClipper region_clipper(region);
    Polygon piece;
    ASSERT_TRUE(region_clipper.whole_piece(cell, piece));
    EXPECT_EQ(sorted(piece), sorted(Polygon{{1, 1}, {3, 1}, {2, 3.0000000001}}));
    PathClipper clipper;
    const Paths clipped =
        clipper.intersect(std::span<const Polygon>(&cell, 1), std::span<const Polygon>(&kSquare, 1)).value();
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

// Crossings the clipper computes from edges rounded to its grid; on these
// cells they move by less than this.
constexpr double kClipperRounding = 1e-9;

std::vector<Point> flat(const Paths& paths) {
    std::vector<Point> points;
    for (const Polygon& path : paths) points.insert(points.end(), path.begin(), path.end());
    return points;
}

// On Voronoi cells of seeded random placements and on scattered convex
// cells, over the bundled regions (convex, non-convex, with one and with
// several holes), clip_pieces() gives exactly what the clipper route gives,
// as oriented paths, and clip_cells() the same point sets up to the
// clipper's rounding of crossings. Both kinds of cell must occur: ones that
// bypass the clipper and ones that do not.
TEST(WholePieces, ClippingAgreesWithTheClipperRouteOnBundledRegions) {
    for (const std::string name : {"Square", "Triangle", "LShape", "Irregular", "SquareHole", "SquareHoles"}) {
        const Region region = read_region_file(region_file_path(POLYCOVER_DATA_DIR, name), false).region;
        MinStdRandom rng(4242);
        std::vector<Polygon> cells = scattered_cells(rng, region.box(), 150);
        for (int n : {3, 12, 40, 100}) {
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
        int bypassing = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const Paths expected = clipper_route(clipper, region, cells[i]);
            EXPECT_LE(set_distance(points[i], flat(expected)), kClipperRounding) << name << " cell " << i;
            EXPECT_EQ(canonical(paths[i]), canonical(expected)) << name << " cell " << i;
            Polygon piece;
            bypassing += region_clipper.whole_piece(cells[i], piece);
        }
        EXPECT_GT(bypassing, 20) << name;
        EXPECT_LT(bypassing, static_cast<int>(cells.size()) - 20) << name;
    }
}

}  // namespace

}  // namespace polycover
