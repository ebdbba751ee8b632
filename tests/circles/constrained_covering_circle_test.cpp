#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circles/covering_circle.h"
#include "oracles.h"
#include "region_cells.h"

namespace polycover {

namespace {

using circles_test::covering_radius;
using circles_test::segment_minimax;

// Least covering radius of `cell` over centres on the edges of `polygon`.
double best_on_edges(const Polygon& polygon, const std::vector<Point>& cell) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        best = std::min(best, segment_minimax(polygon[i], polygon[(i + 1) % polygon.size()], cell).radius);
    }
    return best;
}

double distance_to_boundary(const Polygon& polygon, const Point& p) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        best = std::min(best, circles_test::distance_to_segment(polygon[i], polygon[(i + 1) % polygon.size()], p));
    }
    return best;
}

const Polygon kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const Polygon kHole{{4, 4}, {6, 4}, {6, 6}, {4, 6}};
const Polygon kLShape{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

Circle constrained(const std::vector<Point>& cell, const Region& region) {
    const std::optional<Circle> circle = constrained_covering_circle(cell, RegionBoundary(region));
    EXPECT_TRUE(circle);
    return circle.value_or(Circle{Point(0, 0), std::numeric_limits<double>::quiet_NaN()});
}

TEST(ConstrainedCoveringCircle, AdmissibleUnconstrainedCentreIsTakenExactly) {
    const std::vector<Point> cell{{1, 1}, {3, 1}, {3, 2}, {1, 3}};
    const Circle free = minimum_covering_circle(cell);
    // The constraint flag does not matter: the centre is always kept in the region.
    for (const bool flag : {true, false}) {
        const Circle circle = constrained(cell, Region(kSquare, {kHole}, flag));
        EXPECT_EQ(circle.center, free.center);
        EXPECT_EQ(circle.radius, free.radius);
    }
}

TEST(ConstrainedCoveringCircle, CentreInAHoleMovesToThatHolesBoundary) {
    // The free centre (5, 5) is the middle of the hole; the best admissible
    // centres are the middles of the hole's top and bottom edges.
    const Circle circle = constrained({{4, 5}, {6, 5}}, Region(kSquare, {kHole}, true));
    EXPECT_NEAR(circle.radius, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(std::fabs(circle.center.y - 5), 1, 1e-12);
    EXPECT_NEAR(circle.center.x, 5, 1e-12);
}

TEST(ConstrainedCoveringCircle, OnlyTheFirstContainingHoleIsSearched) {
    // Two overlapping holes both contain the free centre (5.5, 5). The answer
    // lies on the boundary of whichever comes first, even inside the other.
    const Polygon first{{4, 4}, {6, 4}, {6, 6}, {4, 6}};
    const Polygon second{{5, 3}, {7, 3}, {7, 7}, {5, 7}};
    const std::vector<Point> cell{{3.5, 5}, {7.5, 5}};
    const Circle circle = constrained(cell, Region(kSquare, {first, second}, true));
    EXPECT_NEAR(circle.radius, std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(circle.center.x, 5.5, 1e-12);
    EXPECT_NEAR(circle.center.y, 6, 1e-12);
    const Circle swapped = constrained(cell, Region(kSquare, {second, first}, true));
    EXPECT_NEAR(swapped.radius, 2.5, 1e-12);
    EXPECT_NEAR(swapped.center.x, 5, 1e-12);
    EXPECT_NEAR(swapped.center.y, 5, 1e-12);
}

TEST(ConstrainedCoveringCircle, CentreOutsideTheBorderMovesOntoIt) {
    // Points on both arms of the L: the free centre (1.4, 1.4) falls in the notch.
    const std::vector<Point> cell{{0.9, 1.9}, {1.9, 0.9}};
    const Circle circle = constrained(cell, Region(kLShape, {}, true));
    const double expected = best_on_edges(kLShape, cell);
    EXPECT_NEAR(circle.radius, expected, 1e-9 * expected);
    EXPECT_GT(circle.radius, minimum_covering_circle(cell).radius);
    EXPECT_LE(distance_to_boundary(kLShape, circle.center), 1e-12);
}

// The constrained centre is the best point on the edges of the polygon the
// free centre has crossed (the border, or the first hole containing it), or
// the free centre itself when it is admissible.
TEST(ConstrainedCoveringCircle, MatchesScanOfTheSearchedPolygonsEdges) {
    std::mt19937_64 rng(2718);
    int boundary_searches = 0;
    for (const circles_test::NamedRegion& named : circles_test::test_regions()) {
        const Region& region = named.region;
        for (int trial = 0; trial < 150; ++trial) {
            const std::vector<Point> cell = circles_test::cell_in_region(rng, region);
            if (cell.empty()) continue;
            const std::string what = std::string(named.name) + " trial " + std::to_string(trial);
            const Circle free = minimum_covering_circle(cell);
            const Polygon* searched = nullptr;
            for (const Polygon& hole : region.holes()) {
                if (free.center.is_in_polygon(hole)) {
                    searched = &hole;
                    break;
                }
            }
            if (!free.center.is_in_polygon(region.border())) searched = &region.border();
            const Circle circle = constrained(cell, region);
            if (searched == nullptr) {
                EXPECT_EQ(circle.center, free.center) << what;
                EXPECT_EQ(circle.radius, free.radius) << what;
                continue;
            }
            ++boundary_searches;
            const double expected = best_on_edges(*searched, cell);
            EXPECT_NEAR(circle.radius, expected, 1e-9 * expected) << what;
            EXPECT_LE(distance_to_boundary(*searched, circle.center), 1e-9) << what;
            EXPECT_NEAR(covering_radius(cell, circle.center), circle.radius, 1e-12 * circle.radius) << what;
            EXPECT_GE(circle.radius, free.radius * (1 - 1e-12)) << what;
        }
    }
    // The seeded clusters must really exercise the boundary search.
    EXPECT_GT(boundary_searches, 60);
}

// On a region of several parts the best centre may lie on the ring of a
// part farther from the free centre than the nearest one: the answer is the
// best point over every ring, all of which bound admissible centres.
TEST(ConstrainedCoveringCircle, OnSeveralPartsTheBestRingOfAnyPartIsFound) {
    const Region region({{{{0, 0}, {4, 0}, {4, 10}, {0, 10}}, {{{1, 1}, {3, 1}, {3, 3}, {1, 3}}}},
                         {{{6, 0}, {10, 0}, {10, 10}, {6, 10}}, {}},
                         {{{4.5, 4}, {5.5, 4}, {5, 4.5}}, {}}},
                        true);
    std::mt19937_64 rng(99);
    std::uniform_real_distribution<double> u(0, 1);
    int boundary_searches = 0;
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<Point> cell;
        const Point spot(10 * u(rng), 10 * u(rng));
        const double spread = 0.5 + 4 * u(rng);
        const std::size_t count = 2 + rng() % 8;
        for (int attempt = 0; attempt < 1000 && cell.size() < count; ++attempt) {
            const Point p = spot + spread * Point(2 * u(rng) - 1, 2 * u(rng) - 1);
            if (region.contains(p)) cell.push_back(p);
        }
        if (cell.empty()) continue;
        const Circle free = minimum_covering_circle(cell);
        const Circle circle = constrained(cell, region);
        if (region.contains(free.center)) {
            EXPECT_EQ(circle.center, free.center);
            continue;
        }
        ++boundary_searches;
        double expected = std::numeric_limits<double>::infinity();
        double from_boundary = std::numeric_limits<double>::infinity();
        region.for_each_ring([&](const Polygon& ring, bool) {
            expected = std::min(expected, best_on_edges(ring, cell));
            from_boundary = std::min(from_boundary, distance_to_boundary(ring, circle.center));
        });
        EXPECT_NEAR(circle.radius, expected, 1e-9 * expected) << "trial " << trial;
        EXPECT_LE(from_boundary, 1e-9) << "trial " << trial;
        EXPECT_NEAR(covering_radius(cell, circle.center), circle.radius, 1e-12 * circle.radius);
    }
    EXPECT_GT(boundary_searches, 30);
}

TEST(ConstrainedCoveringCircle, NoCellGivesOriginAndZeroRadius) {
    const Circle circle = constrained({}, Region(kLShape, {}, true));
    EXPECT_EQ(circle.center, Point(0, 0));
    EXPECT_EQ(circle.radius, 0);
}

// The free centre lies in the notch of the L, but no edge of the L comes
// within the free radius of it: there is no centre to offer.
TEST(ConstrainedCoveringCircle, CellOutsideTheRegionMayHaveNoCircle) {
    const Polygon far_l{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
    const Region region(far_l, {}, true);
    EXPECT_FALSE(constrained_covering_circle({{15, 15}, {16, 16}}, RegionBoundary(region)));
}

// Centres needing a radius above 1e5 are never taken: the same cell and L,
// scaled, lose their answer once the best radius passes that bound.
TEST(ConstrainedCoveringCircle, RadiiAboveTheSearchBoundGiveNoCircle) {
    const std::vector<Point> cell{{0.9, 1.9}, {1.9, 0.9}};
    const double radius = constrained(cell, Region(kLShape, {}, true)).radius;
    for (const double scale : {1e3, 1e4, 1e5, 1e6}) {
        std::vector<Point> scaled_cell;
        for (const Point& p : cell) scaled_cell.push_back(scale * p);
        Polygon scaled_l;
        for (const Point& p : kLShape) scaled_l.push_back(scale * p);
        const Region scaled_region(scaled_l, {}, true);
        const std::optional<Circle> circle = constrained_covering_circle(scaled_cell, RegionBoundary(scaled_region));
        EXPECT_EQ(circle.has_value(), scale * radius <= 1e5) << scale;
        if (circle) {
            EXPECT_NEAR(circle->radius, scale * radius, 1e-9 * scale * radius) << scale;
        }
    }
}

TEST(ConstrainedCoveringCircle, NonFiniteCellTerminates) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<Point>> cells{{{nan, 1}, {1, 1}, {2, 2}, {3, -1}, {0, 5}},
                                                {{nan, nan}, {nan, nan}, {nan, nan}, {nan, nan}, {1, 1}}};
    const Region region(kLShape, {}, true);
    const RegionBoundary boundary(region);
    for (const auto& cell : cells) (void)constrained_covering_circle(cell, boundary);
}

}  // namespace

}  // namespace polycover
