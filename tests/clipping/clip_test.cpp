/*
 * Runs Clip on small regions with a border and optional holes and checks what is left of the cells
 * handed to it. Hand-worked cases pin exact vertices and areas, and random cells are judged by an
 * independent winding-number test. The paths of clip_border() are compared with the flat points of
 * clip() and also fed back as per-cell pieces for clip_acc(). Results line up with the cells by
 * index, so their size is asserted before an entry is read.
 */
#include "clipping/clip.h"

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "polygon_oracles.h"

namespace polycover {

namespace {

using clipping_test::rectangle;
using clipping_test::reversed;
using clipping_test::sorted;
using clipping_test::sorted_areas;

const Polygon kSquare = rectangle(0, 0, 10, 10);
const Polygon kHole = rectangle(4, 4, 6, 6);
// A U: the notch 3 < x < 7, y > 3 is outside.
const Polygon kU{{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}};

struct RegionCase {
    const char* name;
    Polygon border;
    std::vector<Polygon> holes;
    Polygon cell;
    std::vector<Point> points;  // the flat clip() entry, in any order
    // Compared as they stand with the sorted result, so they must be listed in ascending order,
    // holes first as negative values.
    std::vector<double> areas;  // signed areas of the clip_border() paths
};

// Some areas worked out: over the U the cell is 8 by 3 and the notch takes x from 3 to 7, leaving
// two pieces of 2 by 3, hence 6 and 6. In the last case the slanted edge passes x = 4 at y = 3.96,
// just under the hole's corner at (4, 4), so the triangle keeps its full area of 3.
const std::vector<RegionCase>& region_cases() {
    static const std::vector<RegionCase> cases{
        {"hole inside the cell", kSquare, {kHole}, rectangle(3, 3, 7, 7),
         {{3, 3}, {7, 3}, {7, 7}, {3, 7}, {4, 4}, {6, 4}, {6, 6}, {4, 6}}, {-4, 16}},
        {"cell outside the border", kSquare, {kHole}, rectangle(11, 1, 12, 2), {}, {}},
        {"cell inside a hole", kSquare, {kHole}, rectangle(4.5, 4.5, 5.5, 5.5), {}, {}},
        {"non-convex border cuts the cell in two", kU, {}, rectangle(1, 5, 9, 8),
         {{1, 5}, {3, 5}, {3, 8}, {1, 8}, {7, 5}, {9, 5}, {9, 8}, {7, 8}}, {6, 6}},
        {"cell across the border", kSquare, {kHole}, rectangle(-1, -1, 2, 2), {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {4}},
        {"cell across a hole corner", kSquare, {kHole}, rectangle(5, 5, 8, 8),
         {{6, 5}, {8, 5}, {8, 8}, {5, 8}, {5, 6}, {6, 6}}, {8}},
        {"whole region inside the cell", kSquare, {kHole}, rectangle(-1, -1, 11, 11),
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {4, 4}, {6, 4}, {6, 6}, {4, 6}}, {-4, 100}},
        {"cell in the notch of the U", kU, {}, rectangle(4, 5, 6, 9), {}, {}},
        {"cell sharing an edge with a hole", kSquare, {kHole}, rectangle(6, 4, 8, 6), {{6, 4}, {8, 4}, {8, 6}, {6, 6}}, {4}},
        {"hole inside the cell's box but not the cell", kSquare, {kHole}, {{3, 3}, {8, 3}, {3, 4.2}},
         {{3, 3}, {8, 3}, {3, 4.2}}, {3}},
    };
    return cases;
}

// Non-zero filling: listing any polygon the other way round changes nothing.
TEST(Clip, RegionCasesInEveryOrientation) {
    for (const RegionCase& c : region_cases()) {
        // The three bits reverse the cell, the border and the holes; 5, for instance, turns the
        // cell and the holes but not the border.
        for (int flips = 0; flips < 8; ++flips) {
            const Polygon cell = flips & 1 ? reversed(c.cell) : c.cell;
            const Polygon border = flips & 2 ? reversed(c.border) : c.border;
            std::vector<Polygon> holes = c.holes;
            if (flips & 4) {
                for (Polygon& hole : holes) hole = reversed(hole);
            }
            const std::string what = std::string(c.name) + ", orientation " + std::to_string(flips);
            const std::vector<std::vector<Point>> flat = Clip({cell}, border, holes).clip();
            const std::vector<std::vector<Polygon>> paths = Clip({cell}, border, holes).clip_border();
            ASSERT_EQ(flat.size(), 1u) << what;
            ASSERT_EQ(paths.size(), 1u) << what;
            EXPECT_EQ(sorted(flat[0]), sorted(c.points)) << what;
            EXPECT_EQ(sorted_areas(paths[0]), c.areas) << what;
            // The flat entry is the paths one after another.
            std::vector<Point> joined;
            for (const Polygon& path : paths[0]) joined.insert(joined.end(), path.begin(), path.end());
            // Not sorted, so path order and starting vertices must agree between the two entries
            // as well.
            EXPECT_EQ(flat[0], joined) << what;
        }
    }
}

TEST(Clip, OneEntryPerSubjectInSubjectOrder) {
    // In order: outside the border, inside it, no vertices, two vertices, inside the hole, inside
    // the border. A cell that lost its entry would shift the ones after it.
    const std::vector<Polygon> cells{rectangle(11, 11, 12, 12), rectangle(1, 1, 2, 2), {}, {{1, 1}, {2, 2}},
                                     rectangle(4.5, 4.5, 5, 5), rectangle(8, 8, 9, 9)};
    const std::vector<std::vector<Point>> flat = Clip(cells, kSquare, {kHole}).clip();
    const std::vector<std::vector<Polygon>> paths = Clip(cells, kSquare, {kHole}).clip_border();
    ASSERT_EQ(flat.size(), cells.size());
    ASSERT_EQ(paths.size(), cells.size());
    const std::vector<bool> empty{true, false, true, true, true, false};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(flat[i].empty(), empty[i]) << i;
        EXPECT_EQ(paths[i].empty(), empty[i]) << i;
    }
    EXPECT_EQ(sorted(flat[5]), sorted(rectangle(8, 8, 9, 9)));
    EXPECT_TRUE(Clip({}, kSquare, {kHole}).clip().empty());
    EXPECT_TRUE(Clip({}, kSquare, {kHole}).clip_border().empty());
    // A bare {} could stand for a border polygon or for a list of pieces, so the type is spelled
    // out to pick the constructor taking pieces.
    EXPECT_TRUE(Clip({}, std::vector<std::vector<Polygon>>{}, {}).clip_acc().empty());
}

// The optimizer may hand over NaN centres, whose cells carry NaN vertices:
// such a cell gets an empty entry and the others are clipped as usual.
TEST(Clip, NonFiniteCellGivesAnEmptyEntry) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Polygon> cells{rectangle(1, 1, 2, 2), {{nan, nan}, {1, 0}, {1, 1}}, rectangle(8, 8, 9, 9)};
    const std::vector<std::vector<Point>> flat = Clip(cells, kSquare, {kHole}).clip();
    ASSERT_EQ(flat.size(), 3u);
    EXPECT_EQ(flat[0].size(), 4u);
    EXPECT_TRUE(flat[1].empty());
    EXPECT_EQ(flat[2].size(), 4u);
}

// Random star-shaped cells against a non-convex region with holes: a point
// not on any boundary is inside the clipped cell (non-zero winding of its
// paths) exactly when it is in the cell and the border and in no hole.
TEST(Clip, MatchesPointMembershipOnRandomCells) {
    const Polygon border{{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 5}, {4, 7}, {4, 10}, {0, 10}};
    // The first and third holes overlap for x and y from 2 to 3; points there lie in two holes at
    // once and must still count as outside.
    const std::vector<Polygon> holes{rectangle(1, 1, 3, 3), {{6, 1}, {9, 2}, {7, 4}}, rectangle(2, 2, 3.5, 4)};
    std::mt19937_64 rng(123);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<Polygon> cells;
    for (int i = 0; i < 60; ++i) {
        // From -1 to 11 on both axes, one unit past the region on each side, so cells can also
        // cross the border or miss the region.
        const Point centre(12 * u(rng) - 1, 12 * u(rng) - 1);
        const int corners = 3 + static_cast<int>(rng() % 7);
        Polygon cell;
        for (int k = 0; k < corners; ++k) {
            // The jitter stays below 0.8 of a sector, so the angles keep rising: with 4 corners
            // the first falls in 0 to 72 degrees and the second in 90 to 162.
            const double angle = 2 * M_PI * (k + 0.8 * u(rng)) / corners;
            const double radius = 0.5 + 3 * u(rng);
            cell.emplace_back(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
        }
        cells.push_back(rng() % 2 ? cell : reversed(cell));
    }
    const std::vector<std::vector<Polygon>> pieces = Clip(cells, border, holes).clip_border();
    ASSERT_EQ(pieces.size(), cells.size());
    int inside_samples = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        for (int s = 0; s < 400; ++s) {
            const Point p(12 * u(rng) - 1, 12 * u(rng) - 1);
            // On a boundary the winding number is not well defined, and rounded vertices can put a
            // very close point on the other side, so such samples are skipped.
            bool near_boundary = clipping_test::distance_to_boundary(cells[i], p) < 1e-6 ||
                                 clipping_test::distance_to_boundary(border, p) < 1e-6;
            for (const Polygon& hole : holes) near_boundary |= clipping_test::distance_to_boundary(hole, p) < 1e-6;
            if (near_boundary) continue;
            bool expected = clipping_test::winding(cells[i], p) != 0 && clipping_test::winding(border, p) != 0;
            for (const Polygon& hole : holes) expected &= clipping_test::winding(hole, p) == 0;
            inside_samples += expected;
            EXPECT_EQ(clipping_test::winding(pieces[i], p) != 0, expected) << "cell " << i << " at " << p.x << " " << p.y;
        }
    }
    // Guards against a vacuous pass: of at most 24000 samples (60 cells, 400 points each) more
    // than 500 must be expected inside.
    EXPECT_GT(inside_samples, 500);
}

// Ignores order: the counts must be equal and each point of a needs some point of b within the
// tolerance. Two empty lists agree, which covers cells clipped away entirely.
bool same_points_within(const std::vector<Point>& a, const std::vector<Point>& b, double tolerance) {
    if (a.size() != b.size()) return false;
    for (const Point& p : a) {
        bool matched = false;
        for (const Point& q : b) matched |= p.getDistance(q) <= tolerance;
        if (!matched) return false;
    }
    return true;
}

// The accelerated clipping cuts a cell against its precomputed piece of the
// region only. For a cell inside the square the piece was made from, that is
// the same as clipping against the whole region; the holes passed along are
// not applied a second time.
TEST(Clip, AcceleratedClippingAgreesWithFullClippingInsideEachPiece) {
    const std::vector<Polygon> holes{kHole, rectangle(1, 6, 3, 9)};
    std::mt19937_64 rng(8);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<Polygon> squares, cells;
    for (int i = 0; i < 40; ++i) {
        const Point centre(10 * u(rng), 10 * u(rng));
        const double half = 0.5 + 2 * u(rng);
        squares.push_back(rectangle(centre.x - half, centre.y - half, centre.x + half, centre.y + half));
        // At most 0.9 of the half side, and no vertex lies further than inner from the centre
        // along either axis, so the cell stays inside its square. Without that the piece could not
        // stand in for the whole region.
        const double inner = half * (0.2 + 0.7 * u(rng));
        cells.push_back({{centre.x - inner, centre.y}, {centre.x, centre.y - inner}, {centre.x + inner, centre.y + 0.3 * inner},
                         {centre.x - 0.2 * inner, centre.y + inner}});
    }
    const std::vector<std::vector<Polygon>> borders = Clip(squares, kSquare, holes).clip_border();
    const std::vector<std::vector<Point>> fast = Clip(cells, borders, holes).clip_acc();
    const std::vector<std::vector<Point>> full = Clip(cells, kSquare, holes).clip();
    ASSERT_EQ(fast.size(), cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_TRUE(same_points_within(fast[i], full[i], 1e-9)) << "cell " << i;
    }
}

TEST(Clip, AcceleratedClippingWithoutAPieceGivesAnEmptyEntry) {
    // One piece for two equal cells: the second has none and keeps an empty entry. The hole lies
    // within what is left of the first cell, x and y from 1 to 2, and the plain square expected
    // there shows that clip_acc does not cut it.
    const std::vector<std::vector<Polygon>> borders{{rectangle(0, 0, 2, 2)}};
    const std::vector<std::vector<Point>> cells =
        Clip({rectangle(1, 1, 3, 3), rectangle(1, 1, 3, 3)}, borders, {rectangle(1.2, 1.2, 1.8, 1.8)}).clip_acc();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(sorted(cells[0]), sorted(rectangle(1, 1, 2, 2)));
    EXPECT_TRUE(cells[1].empty());
}

}  // namespace

}  // namespace polycover
