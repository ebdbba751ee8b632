#include "search/voronoi_iteration.h"

#include <cmath>

#include <gtest/gtest.h>

#include "problem/random_placement.h"
#include "search_fixture.h"

namespace polycover {

namespace {

using search_test::covers;
using search_test::kBundledRegions;
using search_test::SearchSetup;

TEST(LocalSearch, TwoCentresInRectangleSettleOnSquareCentres) {
    for (bool constraint : {false, true}) {
        SearchSetup setup("Rectangle", constraint);
        const auto [points, radius] = local_search(setup.context, {Point(0.3, 0.2), Point(1.7, 0.2)});
        ASSERT_EQ(points.size(), 2u);
        EXPECT_NEAR(points[0].x, 0.5, 1e-9);
        EXPECT_NEAR(points[0].y, 0.5, 1e-9);
        EXPECT_NEAR(points[1].x, 1.5, 1e-9);
        EXPECT_NEAR(points[1].y, 0.5, 1e-9);
        EXPECT_NEAR(radius, std::sqrt(0.5), 1e-9);
    }
}

TEST(LocalSearch, FixedPointComesBackWithItsCellRadius) {
    SearchSetup setup("Square", false);
    const std::vector<Point> quarters{Point(0.25, 0.25), Point(0.75, 0.25), Point(0.75, 0.75), Point(0.25, 0.75)};
    const auto [points, radius] = local_search(setup.context, quarters);
    for (std::size_t i = 0; i < quarters.size(); ++i) {
        EXPECT_NEAR(points[i].x, quarters[i].x, 1e-9);
        EXPECT_NEAR(points[i].y, quarters[i].y, 1e-9);
    }
    EXPECT_NEAR(radius, std::sqrt(2.0) / 4.0, 1e-9);
}

TEST(LocalSearch, ReturnedRadiusCoversEveryBundledRegion) {
    for (const std::string name : kBundledRegions) {
        for (bool constraint : {false, true}) {
            SCOPED_TRACE(name + (constraint ? " constrained" : " free"));
            SearchSetup setup(name, constraint);
            const auto [points, radius] = local_search(setup.context, random_placement(setup.region, 7, setup.seeds));
            ASSERT_EQ(points.size(), 7u);
            EXPECT_TRUE(covers(setup.region, points, radius));
        }
    }
}

TEST(LocalSearch, EmptyCellRestartsFromRandomPointsAndStillCovers) {
    struct Case {
        const char* name;
        std::vector<Point> start;
    };
    const Case cases[] = {
        {"the far centre's cell does not reach the square", {Point(0.5, 0.5), Point(5.0, 5.0)}},
        {"coincident centres share one cell", {Point(0.3, 0.3), Point(0.3, 0.3), Point(0.7, 0.7)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SearchSetup setup("Square", false);
        const auto [points, radius] = local_search(setup.context, c.start);
        EXPECT_GE(setup.reporter.count(SearchEvent::Kind::CellsRegenerated), 1u);
        ASSERT_EQ(points.size(), c.start.size());
        EXPECT_TRUE(covers(setup.region, points, radius));
    }
}

// One circle: the diagram has no cell, so the circle covering the border is used.
// A region thinner than the clipping grid gives every placement empty
// cells: the search gives up after a bounded number of fresh placements
// (found by fuzzing, where it drew for ever).
TEST(LocalSearch, RegionTooThinForTheGridEndsWithoutACovering) {
    const Region sliver({{0, 0}, {1, 0}, {1, std::ldexp(1.0, -40)}, {0, std::ldexp(1.0, -40)}}, {}, false);
    SeedSequence seeds(5);
    search_test::RecordingReporter reporter;
    SearchContext context(sliver, seeds, reporter);
    const Covering result = local_search(context, {{0.25, 0}, {0.75, 0}});
    EXPECT_TRUE(std::isinf(result.radius));
    EXPECT_EQ(result.centres.size(), 2u);
    // Twenty restarts, reported once: at most one such line a second.
    EXPECT_EQ(reporter.count(SearchEvent::Kind::CellsRegenerated), 1u);
}

TEST(LocalSearch, SingleCentreGetsCircleOfWholeRegion) {
    struct Case {
        const char* region;
        bool constraint;
        Point center;
        double radius;
    };
    const Case cases[] = {
        {"Square", false, Point(0.5, 0.5), std::sqrt(0.5)},
        {"Rectangle", true, Point(1.0, 0.5), std::sqrt(1.25)},
        // The plain circle's centre falls in the hole; the constrained one
        // sits midway along a side of the hole.
        {"SquareHole", false, Point(0.5, 0.5), std::sqrt(0.5)},
        {"SquareHole", true, Point(0.4, 0.5), std::sqrt(0.61)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.region) + (c.constraint ? " constrained" : " free"));
        SearchSetup setup(c.region, c.constraint);
        const auto [points, radius] = local_search(setup.context, random_placement(setup.region, 1, setup.seeds));
        ASSERT_EQ(points.size(), 1u);
        EXPECT_NEAR(radius, c.radius, 1e-9);
        if (c.constraint && std::string(c.region) == "SquareHole") {
            // Any of the four side midpoints of the hole is optimal.
            EXPECT_NEAR(points[0].distance(Point(0.5, 0.5)), 0.1, 1e-9);
        } else {
            EXPECT_NEAR(points[0].x, c.center.x, 1e-9);
            EXPECT_NEAR(points[0].y, c.center.y, 1e-9);
        }
        EXPECT_TRUE(covers(setup.region, points, radius));
    }
}

TEST(IsMove, StopsOnlyWhenMovementIsStrictlyBelowThreshold) {
    struct Case {
        double shift;
        double r;
        bool moving;
    };
    const Case cases[] = {
        {1e-7, 1.0, true},     // exactly at the threshold: keep going
        {0.9e-7, 1.0, false},  // below: stop
        {2e-7, 1.0, true},
        {0.0, 0.0, true},  // no movement but also no radius yet
    };
    for (const Case& c : cases) {
        EXPECT_EQ(still_moving({Point(0, 0), Point(1, 1)}, {Point(c.shift, 0), Point(1, 1)}, c.r), c.moving)
            << c.shift << " " << c.r;
    }
    // Movements of all centres add up.
    EXPECT_TRUE(still_moving({Point(0, 0), Point(1, 1)}, {Point(0.6e-7, 0), Point(1, 1 + 0.6e-7)}, 1.0));
}

TEST(ClippedCells, CellsAreClippedToTheRegionInCentreOrder) {
    SearchSetup setup("SquareHole", false);
    const auto cells = clipped_cells(setup.context, {Point(0.2, 0.5), Point(0.8, 0.5)});
    ASSERT_EQ(cells.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_FALSE(cells[i].empty());
        for (const Point& v : cells[i]) {
            EXPECT_GE(v.x, -1e-9);
            EXPECT_LE(v.x, 1 + 1e-9);
            if (i == 0) {
                EXPECT_LE(v.x, 0.5 + 1e-9);
            }
            if (i == 1) {
                EXPECT_GE(v.x, 0.5 - 1e-9);
            }
        }
    }
    // Each half holds its outer corners and two hole corners: 4 + 4 vertices
    // (left half: (0,0), (0.5,0), (0.5,0.4), (0.4,0.4), (0.4,0.6), (0.5,0.6), (0.5,1), (0,1)).
    EXPECT_EQ(cells[0].size(), 8u);
}

}  // namespace

}  // namespace polycover
