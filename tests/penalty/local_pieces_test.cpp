#include "penalty/local_pieces.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "clipping/boundary_edge.h"
#include "clipping/cell_region_vertices.h"
#include "clipping/polygon_oracles.h"
#include "clipping/region_clipper.h"
#include "problem/random.h"
#include "problem/region.h"

namespace polycover {

namespace {

const Polygon kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const Polygon kClockwiseHole{{0.4, 0.4}, {0.4, 0.6}, {0.6, 0.6}, {0.6, 0.4}};

Polygon random_pentagon(MinStdRandom& rng) {
    // One draw per statement: the order of a call's arguments is the
    // compiler's.
    const double x = rng.uniform(-0.1, 1.1);
    const double y = rng.uniform(-0.1, 1.1);
    const Point c(x, y);
    const double r = rng.uniform(0.02, 0.3);
    const double turn = rng.uniform(0, 6.283185307179586);
    Polygon cell;
    for (int k = 0; k < 5; ++k) {
        const double a = turn + k * 1.2566370614359172;
        cell.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a));
    }
    return cell;
}

// The piece as the only one of a clipper.
bool clip_cell_locally(const Polygon& cell, const std::vector<Polygon>& piece, std::vector<Point>& vertices,
                       std::vector<const Polygon*>& near, LocalPieceClipper& clipper) {
    clipper.set_pieces({piece});
    const bool answered = clipper.clip(0, cell, vertices, near);
    // `near` points into the clipper's copy: map it back to `piece`.
    for (const Polygon*& path : near) path = &piece[static_cast<std::size_t>(path - clipper.pieces()[0].data())];
    return answered;
}

// Same points, in any order, within the clipper's rounding or a tolerance.
bool same_vertex_set(std::vector<Point> a, std::vector<Point> b, double tolerance = 1e-9) {
    if (a.size() != b.size()) return false;
    for (const Point& p : a) {
        const auto match = std::find_if(b.begin(), b.end(), [&](const Point& q) { return p.distance(q) < tolerance; });
        if (match == b.end()) return false;
        b.erase(match);
    }
    return true;
}

// The clipper's vertex set of the cell cut by the given paths of a piece; the
// clipper's own region plays no part in that cut.
std::vector<Point> clipper_vertices(const Polygon& cell, const std::vector<const Polygon*>& paths) {
    const Region any_region(kSquare, {}, true);
    RegionClipper clipper(any_region);
    std::vector<Point> vertices;
    EXPECT_TRUE(clipper.clip_to_piece(cell, paths, vertices));
    return vertices;
}

std::vector<Point> clipper_vertices(const Polygon& cell, const std::vector<Polygon>& piece) {
    std::vector<const Polygon*> paths;
    for (const Polygon& path : piece) paths.push_back(&path);
    return clipper_vertices(cell, paths);
}

// Worked pieces: a square, the square with a clockwise hole.
TEST(ClipCellLocally, WorkedCells) {
    struct Case {
        const char* name;
        Polygon cell;
        std::vector<Polygon> piece;
        bool answered;
        std::vector<Point> vertices;
    };
    const Polygon small{{0.1, 0.1}, {0.3, 0.1}, {0.2, 0.3}};
    const Polygon around_hole{{0.3, 0.3}, {0.7, 0.3}, {0.7, 0.7}, {0.3, 0.7}};
    const std::vector<Case> cases{
        {"small cell in the square", small, {kSquare}, true, small},
        {"small cell beside the hole", small, {kSquare, kClockwiseHole}, true, small},
        {"cell across a side",
         {{0.8, 0.4}, {1.2, 0.5}, {0.9, 0.7}},
         {kSquare},
         true,
         {{0.8, 0.4}, {0.9, 0.7}, {1.0, 0.45}, {1.0, 0.5 + 0.2 * 2 / 3}}},
        {"cell around the hole",
         around_hole,
         {kSquare, kClockwiseHole},
         true,
         {{0.3, 0.3}, {0.7, 0.3}, {0.7, 0.7}, {0.3, 0.7}, {0.4, 0.4}, {0.4, 0.6}, {0.6, 0.6}, {0.6, 0.4}}},
        {"cell half over the hole",
         {{0.5, 0.3}, {0.7, 0.3}, {0.7, 0.5}, {0.5, 0.5}},
         {kSquare, kClockwiseHole},
         true,
         {{0.5, 0.3}, {0.7, 0.3}, {0.7, 0.5}, {0.6, 0.4}, {0.6, 0.5}, {0.5, 0.4}}},
        {"cell inside the hole", {{0.45, 0.45}, {0.55, 0.45}, {0.5, 0.55}}, {kSquare, kClockwiseHole}, true, {}},
        {"cell outside", {{2, 2}, {3, 2}, {2.5, 3}}, {kSquare}, true, {}},
        {"cell larger than the piece", {{-1, -1}, {2, -1}, {2, 2}, {-1, 2}}, {kSquare}, true, kSquare},
        {"empty piece", small, {}, true, {}},
        {"vertex on a side",
         {{0.8, 0.5}, {1.0, 0.5}, {0.9, 0.7}},
         {kSquare},
         true,
         {{0.8, 0.5}, {1.0, 0.5}, {0.9, 0.7}}},
        {"edge along a side", {{0.5, 0}, {0.8, 0}, {0.6, 0.3}}, {kSquare}, true, {{0.5, 0}, {0.8, 0}, {0.6, 0.3}}},
        {"edge along a side, outside", {{0.5, 0}, {0.6, -0.3}, {0.8, 0}}, {kSquare}, true, {}},
        {"corner of the square inside the cell",
         {{0.9, 0.8}, {1.2, 1.1}, {0.9, 1.1}},
         {kSquare},
         true,
         {{0.9, 0.8}, {1.0, 0.9}, {1.0, 1.0}, {0.9, 1.0}}},
        {"cell along the hole's side, outside it",
         {{0.6, 0.45}, {0.8, 0.45}, {0.6, 0.55}},
         {kSquare, kClockwiseHole},
         true,
         {{0.6, 0.45}, {0.8, 0.45}, {0.6, 0.55}}},
        {"degenerate cell", {{0.1, 0.1}, {0.3, 0.1}}, {kSquare}, false, {}},
    };
    std::vector<Point> vertices;
    std::vector<const Polygon*> near;
    LocalPieceClipper clipper;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(clip_cell_locally(c.cell, c.piece, vertices, near, clipper), c.answered);
        if (c.answered) {
            EXPECT_TRUE(same_vertex_set(vertices, c.vertices));
            EXPECT_TRUE(same_vertex_set(vertices, clipper_vertices(c.cell, c.piece)));
        }
    }
}

// Whatever the shortcut answers must be the clipper's vertex set; the pieces
// are shaped so that cells inside, outside and cut (by convex and notched
// paths, and by holes) all come up many times.
TEST(ClipCellLocally, AgreesWithTheClipper) {
    const Polygon rectangle{{0, 0}, {1, 0}, {1, 0.6}, {0, 0.6}};
    const Polygon notched{{0, 0}, {1, 0}, {1, 1}, {0.5, 0.4}, {0, 1}};
    const Polygon hole{{0.6, 0.1}, {0.6, 0.3}, {0.8, 0.3}, {0.8, 0.1}};
    const Polygon far_square{{1.5, 1.5}, {2, 1.5}, {2, 2}, {1.5, 2}};
    const std::vector<std::vector<Polygon>> pieces{
        {rectangle}, {rectangle, hole}, {notched, hole}, {rectangle, far_square}, {}};
    MinStdRandom rng(78);
    int answered = 0, inside = 0, missed = 0, left_to_clipper = 0;
    std::vector<Point> vertices;
    std::vector<const Polygon*> near;
    LocalPieceClipper clipper;
    for (const auto& piece : pieces) {
        for (int trial = 0; trial < 300; ++trial) {
            const Polygon cell = random_pentagon(rng);
            const std::vector<Point> expected = clipper_vertices(cell, piece);
            if (!clip_cell_locally(cell, piece, vertices, near, clipper)) {
                ++left_to_clipper;
                const std::vector<Point> from_near = clipper_vertices(cell, near);
                EXPECT_TRUE(same_vertex_set(from_near, expected)) << "paths left out matter, trial " << trial;
                continue;
            }
            ++answered;
            inside += vertices == cell;
            missed += vertices.empty();
            EXPECT_TRUE(same_vertex_set(vertices, expected)) << "piece " << piece.size() << ", trial " << trial;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_GT(missed, 50);
    EXPECT_GT(answered - inside - missed, 100);
    EXPECT_LT(left_to_clipper, 20);
}

// Non-zero winding over a piece's directed paths.
class PieceWinding final : public Containment {
public:
    explicit PieceWinding(const std::vector<Polygon>& piece) : piece_(piece) {}
    bool contains(Point p) const override { return clipping_test::winding(piece_, p) != 0; }

private:
    const std::vector<Polygon>& piece_;
};

// The contact rules' vertex set of the cell cut by the piece, from every edge
// and without the clipper's rounding (which moves a crossing at a grazing
// angle by far more than its grid); nothing where they leave it to the
// clipper.
std::optional<std::vector<Point>> contact_rules_vertices(const Polygon& cell, const std::vector<Polygon>& piece) {
    std::vector<BoundaryEdge> edges;
    for (const Polygon& path : piece) append_directed_edges(path, edges);
    mark_pinched_vertices(edges);
    const PieceWinding containment(piece);
    CellRegionVertices rules;
    std::vector<Point> vertices;
    if (!rules.intersect(cell, edges, containment, vertices)) return std::nullopt;
    return vertices;
}

// A border of many spikes: its pieces turn too often for monotone chains.
Polygon star_path() {
    Polygon path;
    for (int k = 0; k < 192; ++k) {
        const double a = 6.283185307179586 * k / 192;
        const double radius = k % 2 == 0 ? 0.55 : 0.45;
        path.emplace_back(0.5 + radius * std::cos(a), 0.5 + radius * std::sin(a));
    }
    return path;
}

// Pieces of many edges, cut from regions by the clipper as the penalty cuts
// them, each cutting many cells in turn: a curved border of short edges
// (searched along monotone chains), a curved hole, and a spiked border
// (searched by rows). Cells of every size land across them; the answers are
// the contact rules' over every edge of the piece, and what is left to the
// clipper is the clipper's over the near paths.
TEST(ClipCellLocally, PiecesOfManyEdgesAgreeWithTheContactRules) {
    const std::vector<Region> regions{
        Region(clipping_test::regular_polygon({0.5, 0.5}, 0.5, 720), {}, false),
        Region(kSquare, {clipping_test::reversed(clipping_test::regular_polygon({0.5, 0.5}, 0.3, 200))}, false),
        Region(star_path(), {}, false),
    };
    MinStdRandom rng(79);
    int answered = 0, cut = 0, compared = 0;
    std::vector<Point> vertices;
    std::vector<const Polygon*> near;
    LocalPieceClipper clipper;
    LocalPieceClipper fresh;
    for (const Region& region : regions) {
        RegionClipper region_clipper(region);
        for (int square = 0; square < 12; ++square) {
            const double x = rng.uniform(0, 1);
            const double y = rng.uniform(0, 1);
            const Point site(x, y);
            const double h = rng.uniform(0.1, 0.35);
            const auto pieces = region_clipper.clip_pieces({{{site.x - h, site.y - h},
                                                             {site.x + h, site.y - h},
                                                             {site.x + h, site.y + h},
                                                             {site.x - h, site.y + h}}});
            ASSERT_TRUE(pieces.has_value());
            const std::vector<Polygon>& piece = (*pieces)[0];
            // One cell after another on the same piece, as the penalty cuts a
            // site's cell at every evaluation: cells come after crossed cells
            // and after clear ones.
            clipper.set_pieces(*pieces);
            for (int trial = 0; trial < 60; ++trial) {
                const Polygon cell = random_pentagon(rng);
                if (!clipper.clip(0, cell, vertices, near)) {
                    EXPECT_TRUE(same_vertex_set(clipper_vertices(cell, near), clipper_vertices(cell, piece)))
                        << "trial " << trial;
                    continue;
                }
                ++answered;
                cut += !vertices.empty() && vertices != cell;
                const std::optional<std::vector<Point>> exact = contact_rules_vertices(cell, piece);
                if (exact) {
                    ++compared;
                    EXPECT_TRUE(same_vertex_set(vertices, *exact, 1e-12)) << "square " << square << ", trial " << trial;
                }
                // What came before on the piece changes only the way, never
                // a bit of the answer.
                std::vector<Point> first_cut;
                ASSERT_TRUE(clip_cell_locally(cell, piece, first_cut, near, fresh));
                EXPECT_EQ(vertices, first_cut) << "square " << square << ", trial " << trial;
            }
        }
    }
    EXPECT_GT(answered, 3 * 12 * 60 * 9 / 10);
    EXPECT_GT(compared, answered * 9 / 10);
    EXPECT_GT(cut, 300);
}

// What is left to the clipper (here degenerate cells) must still meet every
// path that can matter.
TEST(ClipCellLocally, LeavesDegenerateCellsToTheClipperWithTheNearPaths) {
    const Polygon far_square{{1.5, 1.5}, {2, 1.5}, {2, 2}, {1.5, 2}};
    const std::vector<Polygon> piece{kSquare, far_square, kClockwiseHole};
    std::vector<Point> vertices;
    std::vector<const Polygon*> near;
    LocalPieceClipper clipper;
    ASSERT_FALSE(clip_cell_locally({{0.5, 0}, {0.8, 0}, {0.6, 0}}, piece, vertices, near, clipper));
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0], &piece[0]);
    ASSERT_FALSE(clip_cell_locally({{0.3, 0.5}, {0.45, 0.55}}, piece, vertices, near, clipper));
    EXPECT_EQ(near.size(), 2u);
}

}  // namespace

}  // namespace polycover
