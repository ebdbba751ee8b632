#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "voronoi/diagram_checks.h"
#include "voronoi/generate_diagram.h"
#include "support/problem_state.h"

namespace polycover {

namespace {

// Moving hands over the storage: records keep their addresses, so the
// pointers between them (cell loops, twins, site/cell links) stay valid.
TEST(DiagramMove, KeepsRecordAddressesAndLinks) {
    const std::vector<Point> sites{{2, 2}, {2, 8}, {8, 2}, {8, 8}, {5, 5}};
    VoronoiDiagram built = voronoi_test::build(sites, Box{0, 0, 10, 10}).diagram;
    std::vector<const VoronoiDiagram::Site*> siteAddresses;
    for (std::uint64_t i = 0; i < built.getNbSites(); ++i) siteAddresses.push_back(built.getSite(i));
    const VoronoiDiagram::HalfEdge* loop = built.getCell(4)->outerComponent;
    const std::vector<Polygon> before = built.result();

    VoronoiDiagram moved(std::move(built));
    VoronoiDiagram assigned(std::vector<Point>{{0, 0}});
    assigned = std::move(moved);
    ASSERT_EQ(assigned.getNbSites(), sites.size());
    for (std::uint64_t i = 0; i < assigned.getNbSites(); ++i) {
        EXPECT_EQ(assigned.getSite(i), siteAddresses[i]);
        EXPECT_EQ(assigned.getSite(i)->cell->site, assigned.getSite(i));
        EXPECT_EQ(assigned.getSite(i)->index, i);
    }
    EXPECT_EQ(assigned.getCell(4)->outerComponent, loop);
    EXPECT_TRUE(voronoi_test::has_consistent_loops(assigned));
    EXPECT_EQ(assigned.result(), before);
}

TEST(DiagramConstruction, OneSiteAndOneEmptyCellPerPointInOrder) {
    const VoronoiDiagram empty(std::vector<Point>{});
    EXPECT_EQ(empty.getNbSites(), 0u);
    const VoronoiDiagram diagram(std::vector<Point>{{1, 2}, {3, 4}, {1, 2}});
    ASSERT_EQ(diagram.getNbSites(), 3u);
    for (std::uint64_t i = 0; i < 3; ++i) {
        EXPECT_EQ(diagram.getSite(i)->index, i);
        EXPECT_EQ(diagram.getSite(i)->cell, diagram.getCell(i));
        EXPECT_EQ(diagram.getCell(i)->outerComponent, nullptr);
    }
    EXPECT_EQ(diagram.getSite(1)->point, Point(3, 4));
}

// The region's box is read as (x_min, y_min, x_max, y_max); a box that is
// wider than tall shows any mix-up of the four.
TEST(GenerateDiagram, ClosesAgainstTheRegionBoundingBox) {
    test_support::ProblemStateGuard guard;
    x_min = 0;
    x_max = 10;
    y_min = 1;
    y_max = 4;
    EXPECT_EQ(generate_diagram({{2, 2}, {8, 2}}).result(),
              (std::vector<Polygon>{{{5, 1}, {5, 4}, {0, 4}, {0, 1}}, {{5, 4}, {5, 1}, {10, 1}, {10, 4}}}));
}

}  // namespace

}  // namespace polycover
