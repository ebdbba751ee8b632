#include "clipping/region_clipper.h"

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "geos/geos_context.h"
#include "overlay_oracle.h"
#include "polygon_oracles.h"

namespace polycover {

namespace {

using clipping_test::each_once;
using clipping_test::overlay_vertices;
using clipping_test::rectangle;
using clipping_test::regular_polygon;
using clipping_test::reversed;
using clipping_test::set_distance;
using clipping_test::sorted;
using clipping_test::sorted_areas;
using clipping_test::voronoi_cells;
using clipping_test::without_repeats;

using CellVertices = std::vector<std::vector<Point>>;
using Pieces = std::vector<std::vector<Polygon>>;

const Polygon kSquare = rectangle(0, 0, 10, 10);
const Polygon kHole = rectangle(4, 4, 6, 6);
// A U: the notch 3 < x < 7, y > 3 is outside.
const Polygon kU{{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}};

// The clipper keeps a reference: a temporary region would dangle.
static_assert(std::is_constructible_v<RegionClipper, const Region&>);
static_assert(!std::is_constructible_v<RegionClipper, Region&&>);
static_assert(!std::is_constructible_v<RegionClipper, Region>);

CellVertices clipped_cells(const Region& region, const std::vector<Polygon>& cells) {
    RegionClipper clipper(region);
    CellVertices out;
    EXPECT_TRUE(clipper.clip_cells(cells, out));
    return out;
}

Pieces clipped_pieces(const Region& region, const std::vector<Polygon>& subjects) {
    RegionClipper clipper(region);
    return clipper.clip_pieces(subjects).value();
}

std::vector<const Polygon*> refs(const std::vector<Polygon>& paths) {
    std::vector<const Polygon*> out;
    for (const Polygon& path : paths) out.push_back(&path);
    return out;
}

struct RegionCase {
    const char* name;
    Polygon border;
    std::vector<Polygon> holes;
    Polygon cell;
    std::vector<Point> points;  // the flat clip_cells() entry, in any order
    std::vector<double> areas;  // signed areas of the clip_pieces() paths
};

std::vector<RegionCase> region_cases() {
    return {
        {"hole inside the cell",
         kSquare,
         {kHole},
         rectangle(3, 3, 7, 7),
         {{3, 3}, {7, 3}, {7, 7}, {3, 7}, {4, 4}, {6, 4}, {6, 6}, {4, 6}},
         {-4, 16}},
        {"cell outside the border", kSquare, {kHole}, rectangle(11, 1, 12, 2), {}, {}},
        {"cell inside a hole", kSquare, {kHole}, rectangle(4.5, 4.5, 5.5, 5.5), {}, {}},
        {"non-convex border cuts the cell in two",
         kU,
         {},
         rectangle(1, 5, 9, 8),
         {{1, 5}, {3, 5}, {3, 8}, {1, 8}, {7, 5}, {9, 5}, {9, 8}, {7, 8}},
         {6, 6}},
        {"cell across the border", kSquare, {kHole}, rectangle(-1, -1, 2, 2), {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {4}},
        {"cell across a hole corner",
         kSquare,
         {kHole},
         rectangle(5, 5, 8, 8),
         {{6, 5}, {8, 5}, {8, 8}, {5, 8}, {5, 6}, {6, 6}},
         {8}},
        {"whole region inside the cell",
         kSquare,
         {kHole},
         rectangle(-1, -1, 11, 11),
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {4, 4}, {6, 4}, {6, 6}, {4, 6}},
         {-4, 100}},
        {"cell in the notch of the U", kU, {}, rectangle(4, 5, 6, 9), {}, {}},
        {"cell sharing an edge with a hole",
         kSquare,
         {kHole},
         rectangle(6, 4, 8, 6),
         {{6, 4}, {8, 4}, {8, 6}, {6, 6}},
         {4}},
        {"hole inside the cell's box but not the cell",
         kSquare,
         {kHole},
         {{3, 3}, {8, 3}, {3, 4.2}},
         {{3, 3}, {8, 3}, {3, 4.2}},
         {3}},
    };
}

// Non-zero filling: listing any polygon the other way round changes nothing.
TEST(RegionClipper, RegionCasesInEveryOrientation) {
    for (const RegionCase& c : region_cases()) {
        for (int flips = 0; flips < 8; ++flips) {
            const Polygon cell = flips & 1 ? reversed(c.cell) : c.cell;
            const Polygon border = flips & 2 ? reversed(c.border) : c.border;
            std::vector<Polygon> holes = c.holes;
            if (flips & 4) {
                for (Polygon& hole : holes) hole = reversed(hole);
            }
            const std::string what = std::string(c.name) + ", orientation " + std::to_string(flips);
            const Region region(border, holes, false);
            const CellVertices flat = clipped_cells(region, {cell});
            const Pieces paths = clipped_pieces(region, {cell});
            ASSERT_EQ(flat.size(), 1u) << what;
            ASSERT_EQ(paths.size(), 1u) << what;
            EXPECT_EQ(sorted(flat[0]), sorted(c.points)) << what;
            EXPECT_EQ(sorted_areas(paths[0]), c.areas) << what;
            // The flat entry holds the paths' vertices.
            std::vector<Point> joined;
            for (const Polygon& path : paths[0]) joined.insert(joined.end(), path.begin(), path.end());
            EXPECT_EQ(sorted(flat[0]), sorted(joined)) << what;
        }
    }
}

TEST(RegionClipper, OneEntryPerSubjectInSubjectOrder) {
    const Region region(kSquare, {kHole}, false);
    const std::vector<Polygon> cells{rectangle(11, 11, 12, 12), rectangle(1, 1, 2, 2),     {},
                                     {{1, 1}, {2, 2}},          rectangle(4.5, 4.5, 5, 5), rectangle(8, 8, 9, 9)};
    const CellVertices flat = clipped_cells(region, cells);
    const Pieces paths = clipped_pieces(region, cells);
    ASSERT_EQ(flat.size(), cells.size());
    ASSERT_EQ(paths.size(), cells.size());
    const std::vector<bool> empty{true, false, true, true, true, false};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(flat[i].empty(), empty[i]) << i;
        EXPECT_EQ(paths[i].empty(), empty[i]) << i;
    }
    EXPECT_EQ(sorted(flat[5]), sorted(rectangle(8, 8, 9, 9)));
    EXPECT_TRUE(clipped_cells(region, {}).empty());
    EXPECT_TRUE(clipped_pieces(region, {}).empty());
}

// Only cells wholly inside the region count as kept whole: the search then
// takes any point of their convex hull as lying in the region. A cell whose
// hull spans a notch or a hole, though all its vertices lie in the region,
// must not count.
TEST(RegionClipper, KeptWholeMeansTheCellLiesInTheRegion) {
    struct Case {
        const char* name;
        Polygon cell;
        bool whole;
    };
    const Region u(kU, {rectangle(0.5, 0.5, 1.5, 1.5)}, false);
    const std::vector<Case> cases{
        {"inside the left arm", rectangle(0.5, 4, 2, 6), true},
        {"inside the base", rectangle(4, 1, 6, 2), true},
        {"vertices in both arms, hull across the notch", rectangle(1, 5, 9, 6), false},
        {"around the hole", rectangle(0.2, 0.2, 2, 2), false},
        {"across the border", rectangle(-1, 4, 1, 6), false},
        {"outside", rectangle(11, 1, 12, 2), false},
    };
    std::vector<Polygon> cells;
    for (const Case& c : cases) cells.push_back(c.cell);
    RegionClipper clipper(u);
    CellVertices out;
    ASSERT_TRUE(clipper.clip_cells(cells, out));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(clipper.kept_whole(i), cases[i].whole) << cases[i].name;
        if (cases[i].whole) {
            EXPECT_EQ(out[i], cases[i].cell) << cases[i].name;
        }
    }
}

// The output of clip_cells is replaced entry by entry: nothing of what it
// held before survives, whether it held more entries or longer ones.
TEST(RegionClipper, ClipCellsReplacesWhatTheOutputHeld) {
    const Region region(kSquare, {kHole}, false);
    // Inside (bypassing the clipper), across the border, outside, around the hole.
    const std::vector<Polygon> cells{rectangle(1, 1, 2, 2), rectangle(-1, 8, 1, 12), rectangle(11, 1, 12, 2),
                                     rectangle(3, 3, 7, 7)};
    const CellVertices expected = clipped_cells(region, cells);
    const Polygon stale = rectangle(-50, -50, 50, 50);
    RegionClipper clipper(region);
    CellVertices out(7, Polygon(20, Point(99, 99)));
    out[2] = stale;
    EXPECT_TRUE(clipper.clip_cells(cells, out));
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(clipper.clip_cells({cells[3]}, out));
    EXPECT_EQ(out, CellVertices{expected[3]});
    EXPECT_TRUE(clipper.clip_cells({}, out));
    EXPECT_TRUE(out.empty());

    std::vector<Point> vertices(30, Point(7, 7));
    EXPECT_TRUE(clipper.clip_to_piece(rectangle(1, 1, 3, 3), {}, vertices));
    EXPECT_TRUE(vertices.empty());
}

// The optimizer may hand over NaN centres, whose cells carry NaN vertices:
// such a cell gets an empty entry and the others are clipped as usual.
TEST(RegionClipper, NonFiniteCellGivesAnEmptyEntry) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Region region(kSquare, {kHole}, false);
    const std::vector<Polygon> cells{rectangle(1, 1, 2, 2), {{nan, nan}, {1, 0}, {1, 1}}, rectangle(8, 8, 9, 9)};
    const CellVertices flat = clipped_cells(region, cells);
    ASSERT_EQ(flat.size(), 3u);
    EXPECT_EQ(flat[0].size(), 4u);
    EXPECT_TRUE(flat[1].empty());
    EXPECT_EQ(flat[2].size(), 4u);
}

// A finite cell beyond the clipper's range is a failure, never taken for a
// cell that misses the region.
TEST(RegionClipper, CellBeyondTheClippersRangeFailsTheCall) {
    const Region region(kSquare, {kHole}, false);
    RegionClipper clipper(region);
    const std::vector<Polygon> cells{rectangle(1, 1, 2, 2), rectangle(-5e8, -5e8, 1e9, 1e9)};
    CellVertices out;
    EXPECT_FALSE(clipper.clip_cells(cells, out));
    EXPECT_FALSE(clipper.clip_pieces(cells).has_value());
    std::vector<Point> vertices;
    const std::vector<const Polygon*> piece{&kSquare};
    EXPECT_FALSE(clipper.clip_to_piece(cells[1], piece, vertices));
    EXPECT_TRUE(clipper.clip_to_piece(cells[0], piece, vertices));
    EXPECT_EQ(vertices.size(), 4u);
}

std::vector<Polygon> random_star_cells(std::mt19937_64& rng, int count) {
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<Polygon> cells;
    for (int i = 0; i < count; ++i) {
        const Point centre(12 * u(rng) - 1, 12 * u(rng) - 1);
        const int corners = 3 + static_cast<int>(rng() % 7);
        Polygon cell;
        for (int k = 0; k < corners; ++k) {
            const double angle = 2 * M_PI * (k + 0.8 * u(rng)) / corners;
            const double radius = 0.5 + 3 * u(rng);
            cell.emplace_back(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
        }
        cells.push_back(rng() % 2 ? cell : reversed(cell));
    }
    return cells;
}

const Polygon kNotched{{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 5}, {4, 7}, {4, 10}, {0, 10}};
const std::vector<Polygon> kNotchedHoles{rectangle(1, 1, 3, 3), {{6, 1}, {9, 2}, {7, 4}}, rectangle(2, 2, 3.5, 4)};

// Random star-shaped cells against a non-convex region with holes, and one
// of several parts (an island in a lake, one beside it): a point not on any
// boundary is inside the clipped cell (non-zero winding of its paths)
// exactly when it is in the cell and in the border of a part and in none of
// that part's holes.
TEST(RegionClipper, MatchesPointMembershipOnRandomCells) {
    const std::vector<Region> regions{
        Region(kNotched, kNotchedHoles, false),
        Region({{rectangle(0, 0, 7, 10), {rectangle(1, 1, 6, 9)}},
                {regular_polygon({3.5, 5}, 1.5, 40), {rectangle(3, 4.5, 4, 5.5)}},
                {rectangle(8, 2, 10, 8), {}}},
               false)};
    for (const Region& region : regions) {
        std::mt19937_64 rng(123);
        std::uniform_real_distribution<double> u(0, 1);
        const std::vector<Polygon> cells = random_star_cells(rng, 60);
        const Pieces pieces = clipped_pieces(region, cells);
        ASSERT_EQ(pieces.size(), cells.size());
        int inside_samples = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            for (int s = 0; s < 400; ++s) {
                const Point p(12 * u(rng) - 1, 12 * u(rng) - 1);
                bool near_boundary = clipping_test::distance_to_boundary(cells[i], p) < 1e-6;
                region.for_each_ring([&](const Polygon& ring, bool) {
                    near_boundary |= clipping_test::distance_to_boundary(ring, p) < 1e-6;
                });
                if (near_boundary) continue;
                bool in_part = false;
                for (const RegionPart& part : region.parts()) {
                    bool here = clipping_test::winding(part.border, p) != 0;
                    for (const Polygon& hole : part.holes) here &= clipping_test::winding(hole, p) == 0;
                    in_part |= here;
                }
                const bool expected = clipping_test::winding(cells[i], p) != 0 && in_part;
                inside_samples += expected;
                EXPECT_EQ(clipping_test::winding(pieces[i], p) != 0, expected)
                    << "cell " << i << " at " << p.x << " " << p.y;
            }
        }
        EXPECT_GT(inside_samples, 400);
    }
}

bool same_points_within(const std::vector<Point>& a, const std::vector<Point>& b, double tolerance) {
    if (a.size() != b.size()) return false;
    for (const Point& p : a) {
        bool matched = false;
        for (const Point& q : b) matched |= p.distance(q) <= tolerance;
        if (!matched) return false;
    }
    return true;
}

// Squares around random centres of the unit-10 square and, inside each, a
// smaller quadrilateral cell around the same centre.
struct SquaresAndCells {
    std::vector<Polygon> squares;
    std::vector<Polygon> cells;
};

SquaresAndCells squares_and_cells(std::uint64_t seed, int count) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    SquaresAndCells out;
    for (int i = 0; i < count; ++i) {
        const Point centre(10 * u(rng), 10 * u(rng));
        const double half = 0.5 + 2 * u(rng);
        out.squares.push_back(rectangle(centre.x - half, centre.y - half, centre.x + half, centre.y + half));
        const double inner = half * (0.2 + 0.7 * u(rng));
        out.cells.push_back({{centre.x - inner, centre.y},
                             {centre.x, centre.y - inner},
                             {centre.x + inner, centre.y + 0.3 * inner},
                             {centre.x - 0.2 * inner, centre.y + inner}});
    }
    return out;
}

// Clipping to a piece cuts a cell against its precomputed piece of the
// region only. For a cell inside the square the piece was made from, that is
// the same as clipping against the whole region; the region's holes are not
// applied a second time.
TEST(RegionClipper, ClippingToAPieceAgreesWithFullClippingInsideEachPiece) {
    const Region region(kSquare, {kHole, rectangle(1, 6, 3, 9)}, false);
    const SquaresAndCells input = squares_and_cells(8, 40);
    RegionClipper clipper(region);
    const Pieces pieces = clipper.clip_pieces(input.squares).value();
    CellVertices full;
    EXPECT_TRUE(clipper.clip_cells(input.cells, full));
    ASSERT_EQ(full.size(), input.cells.size());
    for (std::size_t i = 0; i < input.cells.size(); ++i) {
        std::vector<Point> fast;
        EXPECT_TRUE(clipper.clip_to_piece(input.cells[i], refs(pieces[i]), fast));
        EXPECT_TRUE(same_points_within(fast, full[i], 1e-9)) << "cell " << i;
    }
}

// Only the paths handed over count: the region's own holes are not applied,
// a path left out is not used, and with no paths the cell meets nothing.
TEST(RegionClipper, ClippingToAPieceUsesOnlyTheGivenPaths) {
    const Polygon hole = rectangle(1.2, 1.2, 1.8, 1.8);
    const Region region(kSquare, {hole}, false);
    const std::vector<Polygon> piece{rectangle(0, 0, 2, 2), reversed(hole)};
    RegionClipper clipper(region);
    std::vector<Point> out;
    const std::vector<const Polygon*> outer_only{&piece[0]};
    EXPECT_TRUE(clipper.clip_to_piece(rectangle(1, 1, 3, 3), outer_only, out));
    EXPECT_EQ(sorted(out), sorted(rectangle(1, 1, 2, 2)));
    EXPECT_TRUE(clipper.clip_to_piece(rectangle(1, 1, 3, 3), refs(piece), out));
    std::vector<Point> ring = rectangle(1, 1, 2, 2);
    ring.insert(ring.end(), hole.begin(), hole.end());
    EXPECT_EQ(sorted(out), sorted(ring));
    EXPECT_TRUE(clipper.clip_to_piece(rectangle(1, 1, 3, 3), {}, out));
    EXPECT_TRUE(out.empty());
}

// Everything a search asks of its clipper in one evaluation cycle.
struct ClipperResults {
    CellVertices cells;
    Pieces pieces;
    CellVertices cells_in_pieces;

    bool operator==(const ClipperResults&) const = default;
};

ClipperResults clip_all(RegionClipper& clipper, const std::vector<Polygon>& cells, const SquaresAndCells& local) {
    ClipperResults results;
    EXPECT_TRUE(clipper.clip_cells(cells, results.cells));
    results.pieces = clipper.clip_pieces(local.squares).value();
    results.cells_in_pieces.resize(local.cells.size());
    for (std::size_t i = 0; i < local.cells.size(); ++i) {
        EXPECT_TRUE(clipper.clip_to_piece(local.cells[i], refs(results.pieces[i]), results.cells_in_pieces[i]));
    }
    return results;
}

// A region of many edges has its diagrams closed against a wider box than
// its own, so that the cells along the box keep clear of its extreme
// vertices; a region of few edges keeps its box. Either way the cells cut
// down to the region are the cells of the region's own box, cut as an
// independent overlay cuts them. The sites next to the disk's extreme
// vertices own cells that the region's box would close right through them.
TEST(RegionClipper, CellsOfTheDiagramBoxAreCutAsThoseOfTheRegionsBox) {
    struct Case {
        const char* name;
        Region region;
        bool widened;
    };
    const std::vector<Case> cases{
        {"square", Region(kSquare, {kHole}, false), false},
        {"disk of 720 edges", Region(regular_polygon({5, 5}, 5, 720), {}, false), true},
        {"square with a hole of 200 edges", Region(kSquare, {reversed(regular_polygon({5, 5}, 2, 200))}, false), true},
    };
    std::vector<Point> sites{{5, 5}};
    for (int k = 0; k < 12; ++k) {
        const double angle = 2 * 3.14159265358979323846 * k / 12;
        sites.emplace_back(5 + 4.2 * std::cos(angle), 5 + 4.2 * std::sin(angle));
        sites.emplace_back(5 + 2.6 * std::cos(angle + 0.3), 5 + 2.6 * std::sin(angle + 0.3));
    }
    const geos::Context context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegionClipper clipper(c.region);
        const BoundingBox& box = c.region.box();
        const BoundingBox& diagram_box = clipper.diagram_box();
        if (c.widened) {
            EXPECT_TRUE(diagram_box.left < box.left && diagram_box.bottom < box.bottom &&
                        diagram_box.right > box.right && diagram_box.top > box.top);
        } else {
            EXPECT_TRUE(diagram_box.left == box.left && diagram_box.bottom == box.bottom &&
                        diagram_box.right == box.right && diagram_box.top == box.top);
        }
        const std::vector<Polygon> cells = voronoi_cells(sites, diagram_box);
        const std::vector<Polygon> own_box_cells = voronoi_cells(sites, box);
        CellVertices clipped;
        ASSERT_TRUE(clipper.clip_cells(cells, clipped));
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_LE(set_distance(each_once(clipped[i]),
                                   each_once(overlay_vertices(context, c.region, without_repeats(own_box_cells[i])))),
                      1e-12)
                << "cell " << i;
        }
    }
}

// A search keeps one clipper for all its evaluations: an engine and buffers
// that have served other cells must give, vertex for vertex and in the same
// order, what a fresh clipper gives.
TEST(RegionClipper, ReusedClipperGivesExactlyWhatFreshOnesGive) {
    const Region region(kNotched, kNotchedHoles, false);
    RegionClipper reused(region);
    for (std::uint64_t round = 0; round < 6; ++round) {
        std::mt19937_64 rng(500 + round);
        const std::vector<Polygon> cells = random_star_cells(rng, 25);
        const SquaresAndCells local = squares_and_cells(900 + round, 25);
        RegionClipper fresh(region);
        const ClipperResults expected = clip_all(fresh, cells, local);
        EXPECT_TRUE(clip_all(reused, cells, local) == expected) << "round " << round;
    }
}

// Two searches on different regions, each with its own clipper, may run in
// two threads: they share nothing, so each gets what it gets alone.
TEST(RegionClipper, ClippersOnDifferentRegionsRunSideBySide) {
    const Region notched(kNotched, kNotchedHoles, false);
    const Region u_shape(kU, {rectangle(0.5, 0.5, 2, 2)}, true);
    std::mt19937_64 rng(77);
    const std::vector<Polygon> cells = random_star_cells(rng, 40);
    const SquaresAndCells local = squares_and_cells(78, 40);

    const auto alone = [&](const Region& region) {
        RegionClipper clipper(region);
        return clip_all(clipper, cells, local);
    };
    const ClipperResults notched_alone = alone(notched);
    const ClipperResults u_alone = alone(u_shape);
    ASSERT_FALSE(notched_alone == u_alone) << "the regions must differ in what they give";

    constexpr int kRepeats = 20;
    const auto search = [&](const Region& region, std::vector<ClipperResults>& results) {
        RegionClipper clipper(region);
        for (int k = 0; k < kRepeats; ++k) results.push_back(clip_all(clipper, cells, local));
    };
    std::vector<ClipperResults> notched_side_by_side, u_side_by_side;
    std::thread first(search, std::cref(notched), std::ref(notched_side_by_side));
    std::thread second(search, std::cref(u_shape), std::ref(u_side_by_side));
    first.join();
    second.join();
    ASSERT_EQ(notched_side_by_side.size(), static_cast<std::size_t>(kRepeats));
    ASSERT_EQ(u_side_by_side.size(), static_cast<std::size_t>(kRepeats));
    for (int k = 0; k < kRepeats; ++k) {
        EXPECT_TRUE(notched_side_by_side[k] == notched_alone) << "repeat " << k;
        EXPECT_TRUE(u_side_by_side[k] == u_alone) << "repeat " << k;
    }
}

}  // namespace

}  // namespace polycover
