#include "penalty/local_pieces.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "clipping/clip.h"
#include "problem/random.h"

namespace {

const Polygon kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const Polygon kClockwiseHole{{0.4, 0.4}, {0.4, 0.6}, {0.6, 0.6}, {0.6, 0.4}};

Polygon random_pentagon(MinStdRandom& rng) {
    const Point c(rng.uniform(-0.1, 1.1), rng.uniform(-0.1, 1.1));
    const double r = rng.uniform(0.02, 0.3);
    const double turn = rng.uniform(0, 6.283185307179586);
    Polygon cell;
    for (int k = 0; k < 5; ++k) {
        const double a = turn + k * 1.2566370614359172;
        cell.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a));
    }
    return cell;
}

TEST(CellInsidePiece, OnlyCellsClearOfEveryPieceBoundary) {
    struct Case {
        const char* name;
        Polygon cell;
        std::vector<Polygon> piece;
        bool inside;
    };
    const Polygon small{{0.1, 0.1}, {0.3, 0.1}, {0.2, 0.3}};
    const std::vector<Case> cases{
        {"small cell in the square", small, {kSquare}, true},
        {"small cell beside the hole", small, {kSquare, kClockwiseHole}, true},
        {"clockwise cell", {{0.1, 0.1}, {0.2, 0.3}, {0.3, 0.1}}, {kSquare}, true},
        {"cell across a side", {{0.8, 0.5}, {1.2, 0.5}, {1.0, 0.7}}, {kSquare}, false},
        {"vertex on a side", {{0.8, 0.5}, {1.0, 0.5}, {0.9, 0.7}}, {kSquare}, false},
        {"cell around the hole", {{0.3, 0.3}, {0.7, 0.3}, {0.7, 0.7}, {0.3, 0.7}}, {kSquare, kClockwiseHole}, false},
        {"cell inside the hole", {{0.45, 0.45}, {0.55, 0.45}, {0.5, 0.55}}, {kSquare, kClockwiseHole}, false},
        {"cell outside", {{2, 2}, {3, 2}, {2.5, 3}}, {kSquare}, false},
        {"cell larger than the piece", {{-1, -1}, {2, -1}, {2, 2}, {-1, 2}}, {kSquare}, false},
        {"empty piece", small, {}, false},
        {"degenerate cell", {{0.1, 0.1}, {0.3, 0.1}}, {kSquare}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cell_inside_piece(c.cell, c.piece), c.inside) << c.name;
    }
}

// Same points, in any order, within the clipper's rounding.
bool same_vertex_set(std::vector<Point> a, std::vector<Point> b) {
    if (a.size() != b.size()) return false;
    for (const Point& p : a) {
        const auto match = std::find_if(b.begin(), b.end(), [&](const Point& q) { return p.getDistance(q) < 1e-9; });
        if (match == b.end()) return false;
        b.erase(match);
    }
    return true;
}

// Whatever shortcut answers must give the clipper's vertices; the pieces are
// shaped so that every branch (inside, missed, convex cut, left to the
// clipper) is taken many times.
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
    std::vector<Polygon> near;
    for (const auto& piece : pieces) {
        for (int trial = 0; trial < 300; ++trial) {
            const Polygon cell = random_pentagon(rng);
            const std::vector<Point> expected =
                Clip({cell}, std::vector<std::vector<Polygon>>{piece}, {}).clip_acc()[0];
            if (!clip_cell_locally(cell, piece, vertices, near)) {
                ++left_to_clipper;
                const std::vector<Point> from_near =
                    Clip({cell}, std::vector<std::vector<Polygon>>{near}, {}).clip_acc()[0];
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
    EXPECT_GT(left_to_clipper, 100);
}

double area(const Polygon& p) {
    double a = 0;
    for (std::size_t j = 0; j < p.size(); ++j) a += p[j].getDet(p[(j + 1) % p.size()]);
    return std::fabs(a) / 2;
}

// Whenever the shortcut claims a cell, the clipper must hand the whole cell
// back: one path of the cell's area.
TEST(CellInsidePiece, AgreesWithTheClipperOnRandomCells) {
    const Polygon notched{{0, 0}, {1, 0}, {1, 1}, {0.5, 0.4}, {0, 1}};
    const std::vector<Polygon> piece{notched, {{0.6, 0.1}, {0.6, 0.3}, {0.8, 0.3}, {0.8, 0.1}}};
    MinStdRandom rng(77);
    int claimed = 0;
    for (int trial = 0; trial < 800; ++trial) {
        const Polygon cell = random_pentagon(rng);
        if (!cell_inside_piece(cell, piece)) continue;
        ++claimed;
        const std::vector<Point> flat = Clip({cell}, std::vector<std::vector<Polygon>>{piece}, {}).clip_acc()[0];
        EXPECT_EQ(flat.size(), cell.size()) << "trial " << trial;
        EXPECT_NEAR(area(flat), area(cell), 1e-9) << "trial " << trial;
    }
    EXPECT_GT(claimed, 50);
}

}  // namespace
