#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "problem/state.h"
#include "voronoi/diagram_checks.h"

namespace polycover {

namespace {

using voronoi_test::build;

struct WorkedExample {
    std::string name;
    std::vector<Point> sites;
    std::vector<Polygon> polygons;
    std::vector<std::vector<int>> neighbourLists;
    // Vertices made by circle events, i.e. not on the box.
    int sweepVertices;
};

int count_interior_vertices(const VoronoiDiagram& diagram, const Box& box) {
    int count = 0;
    for (const auto& vertex : diagram.getVertices()) {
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
    for (const WorkedExample& example : examples) {
        SCOPED_TRACE(example.name);
        voronoi_test::ExtractionStateGuard guard;
        auto [diagram, bounded] = build(example.sites, box);
        EXPECT_TRUE(bounded);
        EXPECT_TRUE(voronoi_test::has_consistent_loops(diagram));
        EXPECT_EQ(diagram.result(), example.polygons);
        EXPECT_EQ(diagram.result_with_neighbors(), example.polygons);
        EXPECT_EQ(neighbors, example.neighbourLists);
        EXPECT_EQ(count_interior_vertices(diagram, box), example.sweepVertices);
    }
}

TEST(WorkedExamples, FewerThanTwoSitesGiveNoPolygon) {
    voronoi_test::ExtractionStateGuard guard;
    neighbors = {{7}};
    for (const std::vector<Point>& sites : {std::vector<Point>{}, std::vector<Point>{{5, 5}}}) {
        auto [diagram, bounded] = build(sites, Box{0, 0, 10, 10});
        EXPECT_TRUE(bounded);
        EXPECT_EQ(diagram.getNbSites(), sites.size());
        EXPECT_TRUE(diagram.getVertices().empty());
        EXPECT_TRUE(diagram.getHalfEdges().empty());
        EXPECT_TRUE(diagram.result().empty());
        EXPECT_TRUE(diagram.result_with_neighbors().empty());
        EXPECT_TRUE(neighbors.empty());
    }
}

// Three sites whose two bisectors meet near (2505, 5): the box is enlarged to
// that vertex, and every cell reaching past x = 1000 comes back cut to the
// square while the part within it is kept whole.
TEST(WorkedExamples, FarCellsAreCutToTheSquareAndNothingElseChanges) {
    voronoi_test::ExtractionStateGuard guard;
    const std::vector<Point> sites{{5, 0}, {4.995, 5}, {5, 10}};
    auto [diagram, bounded] = build(sites, Box{0, 0, 10, 10});
    ASSERT_TRUE(voronoi_test::has_consistent_loops(diagram));
    EXPECT_NEAR(voronoi_test::vertex_extent(diagram).right, 2505.0, 0.01);

    MAX_BORDER = 1e9;
    const std::vector<Polygon> uncut = diagram.result();
    MAX_BORDER = 1000;
    const std::vector<Polygon> cut = diagram.result();
    ASSERT_EQ(cut.size(), 3u);
    for (std::size_t i = 0; i < cut.size(); ++i) {
        SCOPED_TRACE(i);
        const Polygon expected = voronoi_test::clip_below(uncut[i], 1, 0, 1000);
        EXPECT_NEAR(voronoi_test::signed_area(cut[i]), voronoi_test::signed_area(expected), 1e-6);
        for (const Point& p : cut[i]) EXPECT_LE(p.x, 1000.0);
        for (const Point& p : uncut[i]) {
            if (p.x < 1000) {
                EXPECT_NE(std::find(cut[i].begin(), cut[i].end(), p), cut[i].end());
            }
        }
    }

    // A cell reaching exactly to the square is not cut.
    MAX_BORDER = 10;
    EXPECT_EQ(build({{2, 5}, {8, 5}}, Box{-10, -10, 10, 10}).diagram.result(),
              (std::vector<Polygon>{{{5, -10}, {5, 10}, {-10, 10}, {-10, -10}}, {{5, 10}, {5, -10}, {10, -10}, {10, 10}}}));
}

}  // namespace

}  // namespace polycover
