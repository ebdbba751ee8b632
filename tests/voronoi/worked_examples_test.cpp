#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "voronoi/diagram_checks.h"

namespace polycover {

namespace {

using voronoi_test::build;

struct WorkedExample {
    std::string name;
    std::vector<Point> sites;
    std::vector<Polygon> polygons;
    std::vector<std::vector<int>> neighbour_lists;
    // Vertices made by circle events, i.e. not on the box.
    int sweep_vertices;
};

int count_interior_vertices(const VoronoiDiagram& diagram, const Box& box) {
    int count = 0;
    for (const auto& vertex : diagram.vertices()) {
        const Point& p = vertex.point;
        if (p.x > box.left && p.x < box.right && p.y > box.bottom && p.y < box.top) ++count;
    }
    return count;
}

// Exact polygons (start vertex and order included) and neighbour lists in the
// box (0, 0, 10, 10). Rows exercise the equal-height rules (right to left,
// zero-width left remainder), columns the collinear rejection, the four
// co-circular sites the zero-length edge that is listed in the neighbours but
// not in the polygon.
TEST(WorkedExamples, PolygonsAndNeighbourListsAreExact) {
    const std::vector<WorkedExample> examples{
        {"two sites",
         {{2, 5}, {8, 5}},
         {{{5, 0}, {5, 10}, {0, 10}, {0, 0}}, {{5, 10}, {5, 0}, {10, 0}, {10, 10}}},
         {{1, -1, -1, -1}, {0, -1, -1, -1}},
         0},
        {"three in a row",
         {{2, 5}, {5, 5}, {8, 5}},
         {{{3.5, 0}, {3.5, 10}, {0, 10}, {0, 0}},
          {{6.5, 0}, {6.5, 10}, {3.5, 10}, {3.5, 0}},
          {{6.5, 10}, {6.5, 0}, {10, 0}, {10, 10}}},
         {{1, -1, -1, -1}, {2, -1, 0, -1}, {1, -1, -1, -1}},
         0},
        {"three in a column",
         {{5, 2}, {5, 5}, {5, 8}},
         {{{10, 3.5}, {0, 3.5}, {0, 0}, {10, 0}},
          {{10, 6.5}, {0, 6.5}, {0, 3.5}, {10, 3.5}},
          {{0, 6.5}, {10, 6.5}, {10, 10}, {0, 10}}},
         {{1, -1, -1, -1}, {2, -1, 0, -1}, {1, -1, -1, -1}},
         0},
        {"four co-circular",
         {{2, 2}, {2, 8}, {8, 2}, {8, 8}},
         {{{5, 5}, {0, 5}, {0, 0}, {5, 0}},
          {{5, 5}, {5, 10}, {0, 10}, {0, 5}},
          {{10, 5}, {5, 5}, {5, 0}, {10, 0}},
          {{5, 10}, {5, 5}, {10, 5}, {10, 10}}},
         {{1, -1, -1, 2}, {3, -1, -1, 0, 2}, {3, 1, 0, -1, -1}, {1, 2, -1, -1}},
         2},
        {"five-site diamond",
         {{2, 2}, {2, 8}, {8, 2}, {8, 8}, {5, 5}},
         {{{5, 2}, {2, 5}, {0, 5}, {0, 0}, {5, 0}},
          {{5, 8}, {5, 10}, {0, 10}, {0, 5}, {2, 5}},
          {{10, 5}, {8, 5}, {5, 2}, {5, 0}, {10, 0}},
          {{5, 10}, {5, 8}, {8, 5}, {10, 5}, {10, 10}},
          {{5, 8}, {2, 5}, {5, 2}, {8, 5}}},
         {{4, 1, -1, -1, 2}, {3, -1, -1, 0, 4}, {3, 4, 0, -1, -1}, {1, 4, 2, -1, -1}, {1, 0, 2, 3}},
         4},
    };
    const Box box{0, 0, 10, 10};
    // Lists left over from a larger diagram, as a caller reusing its storage
    // hands them in: every list is replaced and the surplus dropped.
    const std::vector<std::vector<int>> stale(7, std::vector<int>{9, 9, 9, 9, 9, 9, 9, 9, 9});
    for (const WorkedExample& example : examples) {
        SCOPED_TRACE(example.name);
        auto [diagram, closed] = build(example.sites, box);
        EXPECT_TRUE(closed);
        EXPECT_TRUE(voronoi_test::has_consistent_loops(diagram));
        EXPECT_EQ(diagram.result(), example.polygons);
        for (const std::vector<std::vector<int>>& given : {std::vector<std::vector<int>>{}, stale}) {
            std::vector<std::vector<int>> neighbors = given;
            EXPECT_EQ(diagram.result_with_neighbors(neighbors), example.polygons);
            EXPECT_EQ(neighbors, example.neighbour_lists);
        }
        EXPECT_EQ(count_interior_vertices(diagram, box), example.sweep_vertices);
    }
}

TEST(WorkedExamples, FewerThanTwoSitesGiveNoPolygon) {
    for (const std::vector<Point>& sites : {std::vector<Point>{}, std::vector<Point>{{5, 5}}}) {
        auto [diagram, closed] = build(sites, Box{0, 0, 10, 10});
        EXPECT_TRUE(closed);
        EXPECT_EQ(diagram.site_count(), sites.size());
        EXPECT_TRUE(diagram.vertices().empty());
        EXPECT_TRUE(diagram.half_edges().empty());
        EXPECT_TRUE(diagram.result().empty());
        std::vector<std::vector<int>> neighbors{{7}};
        EXPECT_TRUE(diagram.result_with_neighbors(neighbors).empty());
        EXPECT_TRUE(neighbors.empty());
    }
}

// Three sites whose two bisectors meet near (2505, 5): the box is enlarged to
// that vertex, and every cell reaching past x = kFarCellLimit comes back cut
// to the square while the part within it is kept whole. The uncut cells are
// read from the diagram's own loops.
TEST(WorkedExamples, FarCellsAreCutToTheSquareAndNothingElseChanges) {
    const std::vector<Point> sites{{5, 0}, {4.995, 5}, {5, 10}};
    auto [diagram, closed] = build(sites, Box{0, 0, 10, 10});
    EXPECT_TRUE(closed);
    ASSERT_TRUE(voronoi_test::has_consistent_loops(diagram));
    EXPECT_NEAR(voronoi_test::vertex_extent(diagram).right, 2505.0, 0.01);

    const std::vector<Polygon> cut = diagram.result();
    ASSERT_EQ(cut.size(), 3u);
    for (std::size_t i = 0; i < cut.size(); ++i) {
        SCOPED_TRACE(i);
        const Polygon uncut = voronoi_test::boundary_loop(diagram, i);
        const Polygon expected = voronoi_test::clip_below(uncut, 1, 0, kFarCellLimit);
        EXPECT_NEAR(voronoi_test::signed_area(cut[i]), voronoi_test::signed_area(expected), 1e-6);
        for (const Point& p : cut[i]) EXPECT_LE(p.x, kFarCellLimit);
        for (const Point& p : uncut) {
            if (p.x < kFarCellLimit) {
                EXPECT_NE(std::find(cut[i].begin(), cut[i].end(), p), cut[i].end());
            }
        }
    }
}

// A cell reaching exactly to the square is not cut, and one reaching just
// past it is cut back to it on that side only.
TEST(WorkedExamples, CellsAreCutOnlyWhenTheyReachPastTheSquare) {
    constexpr double L = kFarCellLimit;
    EXPECT_EQ(build({{2, 5}, {8, 5}}, Box{-L, -L, L, L}).diagram.result(),
              (std::vector<Polygon>{{{5, -L}, {5, L}, {-L, L}, {-L, -L}}, {{5, L}, {5, -L}, {L, -L}, {L, L}}}));

    const std::vector<Polygon> cut = build({{2, 5}, {8, 5}}, Box{-L - 1, 1 - L, L - 1, L - 1}).diagram.result();
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_NEAR(voronoi_test::signed_area(cut[0]), (5 + L) * (2 * L - 2), 1e-6);
    for (const Point& p : cut[0]) {
        EXPECT_GE(p.x, -L);
        EXPECT_LE(std::fabs(p.y), L - 1);
    }
    EXPECT_EQ(cut[1], (Polygon{{5, L - 1}, {5, 1 - L}, {L - 1, 1 - L}, {L - 1, L - 1}}));
}

}  // namespace

}  // namespace polycover
