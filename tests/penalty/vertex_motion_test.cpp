#include "penalty/vertex_motion.h"

#include <cmath>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "penalty_fixtures.h"

namespace polycover {

namespace {

static_assert(!std::is_constructible_v<VertexMotion, RegionEdgeGrid&&>);

const Polygon kTen{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const Polygon kSlantedHole{{4, 4}, {7, 5}, {5, 7}};

// Independent oracles for the two moving vertex kinds.
Point circumcentre(Point p, Point q1, Point q2) {
    const double d = 2 * (p.x * (q1.y - q2.y) + q1.x * (q2.y - p.y) + q2.x * (p.y - q1.y));
    const double p2 = p.dot(p), s2 = q1.dot(q1), t2 = q2.dot(q2);
    return {(p2 * (q1.y - q2.y) + s2 * (q2.y - p.y) + t2 * (p.y - q1.y)) / d,
            (p2 * (q2.x - q1.x) + s2 * (p.x - q2.x) + t2 * (q1.x - p.x)) / d};
}

Point bisector_crossing(Point p, Point q, Point a, Point b) {
    const Point w = b - a;
    const double t = ((q.dot(q) - p.dot(p)) / 2 - (q - p).dot(a)) / (q - p).dot(w);
    return a + t * w;
}

// Every site but site 0, as its diagram neighbours: equidistant_neighbours
// itself must keep only those equidistant from the vertex.
std::vector<int> all_other_sites(const std::vector<Point>& points) {
    std::vector<int> others;
    for (int t = 1; t < static_cast<int>(points.size()); ++t) others.push_back(t);
    return others;
}

// The derivatives of `vertex` of site 0's cell; the equidistant neighbours
// found for it must be `equidistant`.
VertexMotionPair motion_of(const VertexMotion& motion, const std::vector<Point>& points,
                           const std::vector<int>& equidistant, Point vertex) {
    std::vector<int> found;
    VertexMotion::equidistant_neighbours(0, points, vertex, all_other_sites(points), found);
    EXPECT_EQ(found, equidistant);
    return motion.derivatives(points, 0, found, vertex);
}

TEST(VertexMotion, WorkedDerivatives) {
    const Region region(kTen, {}, true);
    const RegionEdgeGrid grid(region);
    VertexMotion motion(grid);
    struct Case {
        const char* name;
        std::vector<Point> points;
        std::vector<int> equidistant;
        Point vertex;
        VertexDerivative x, y;
    };
    const std::vector<Case> cases{
        {"circumcentre", {{0, 0}, {2, 0}, {0, 2}}, {1, 2}, {1, 1}, {0.5, 0.5}, {0.5, 0.5}},
        {"bisector on the bottom edge", {{2, 1}, {4, 3}}, {1}, {5, 0}, {1.5, 0}, {-0.5, 0}},
        {"vertical bisector shifts by half", {{2, 1}, {4, 1}}, {1}, {3, 0}, {0.5, 0}, {0, 0}},
        {"region corner is fixed", {{2, 1}, {4, 1}}, {}, {0, 0}, {0, 0}, {0, 0}},
        // Four sites on the circle of radius 5 around the vertex, none opposite site 0.
        {"more than two neighbours is degenerate",
         {{10, 5}, {8, 9}, {1, 8}, {5, 0}},
         {1, 2, 3},
         {5, 5},
         {0, 0},
         {0, 0}},
        // So far away that the three distances round to one value.
        {"collinear sites have no circumcentre", {{0, 0}, {-1, 0}, {1, 0}}, {1, 2}, {0, 1e9}, {0, 0}, {0, 0}},
        {"one-neighbour vertex on no boundary line", {{2, 1}, {4, 3}}, {1}, {2, 3}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VertexMotionPair m = motion_of(motion, c.points, c.equidistant, c.vertex);
        EXPECT_NEAR(m.x.du, c.x.du, 1e-12);
        EXPECT_NEAR(m.x.dv, c.x.dv, 1e-12);
        EXPECT_NEAR(m.y.du, c.y.du, 1e-12);
        EXPECT_NEAR(m.y.dv, c.y.dv, 1e-12);
    }
}

// The derivative formulas against central differences of the vertex itself,
// over the boundary line forms (horizontal, vertical, slanted) and generic
// circumcentres.
TEST(VertexMotion, DerivativesFollowTheVertex) {
    const Region region(kTen, {kSlantedHole}, true);
    const RegionEdgeGrid grid(region);
    VertexMotion motion(grid);
    struct Case {
        const char* name;
        std::vector<Point> points;
        std::vector<int> equidistant;
        std::function<Point(const std::vector<Point>&)> vertex;
    };
    const auto crossing = [](Point a, Point b) {
        return [a, b](const std::vector<Point>& p) { return bisector_crossing(p[0], p[1], a, b); };
    };
    const auto centre = [](const std::vector<Point>& p) { return circumcentre(p[0], p[1], p[2]); };
    const std::vector<Case> cases{
        {"bottom edge", {{2, 1}, {4, 3}}, {1}, crossing({0, 0}, {10, 0})},
        {"bottom edge, neighbour to the left", {{6, 2}, {3.5, 0.7}}, {1}, crossing({0, 0}, {10, 0})},
        {"vertical right edge", {{8, 3}, {9, 5.5}}, {1}, crossing({10, 0}, {10, 10})},
        {"slanted hole edge", {{6, 3.2}, {4.2, 5}}, {1}, crossing({4, 4}, {7, 5})},
        {"slanted hole edge, steep bisector", {{6.5, 6.5}, {4.2, 5.8}}, {1}, crossing({7, 5}, {5, 7})},
        {"circumcentre", {{1, 2}, {4, 1}, {3, 5}}, {1, 2}, centre},
        {"obtuse circumcentre", {{-1, 0.5}, {2, 3}, {0.5, -2}}, {1, 2}, centre},
    };
    const double h = 1e-6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Point v = c.vertex(c.points);
        const VertexMotionPair m = motion_of(motion, c.points, c.equidistant, v);
        for (int axis = 0; axis < 2; ++axis) {
            std::vector<Point> plus = c.points, minus = c.points;
            (axis == 0 ? plus[0].x : plus[0].y) += h;
            (axis == 0 ? minus[0].x : minus[0].y) -= h;
            const Point fd = (1 / (2 * h)) * (c.vertex(plus) - c.vertex(minus));
            const VertexDerivative d = axis == 0 ? m.x : m.y;
            EXPECT_NEAR(d.du, fd.x, 1e-6) << "axis " << axis;
            EXPECT_NEAR(d.dv, fd.y, 1e-6) << "axis " << axis;
        }
    }
}

// Region 0 has a slanted hole; region 1 a bottom side split into collinear
// edges, where of the edges whose lines pass through the point the last one
// near it is taken, not a far one on the same line, and a hole's edge comes
// after the border's.
TEST(VertexMotion, EdgeThroughIsTheLastNearEdgeWhoseLinePassesThroughThePoint) {
    const double third = 10.0 / 3;
    const double two_thirds = 20.0 / 3;
    const Polygon split_bottom{{0, 0}, {third, 0}, {two_thirds, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Polygon low_hole{{1, 0.1}, {2, 0.1}, {2, 1}, {1, 1}};
    const Region slanted(kTen, {kSlantedHole}, true);
    const Region split(split_bottom, {low_hole}, true);
    const RegionEdgeGrid grids[] = {RegionEdgeGrid(slanted), RegionEdgeGrid(split)};
    struct Case {
        const char* name;
        int region;
        Point p;
        std::optional<DirectedEdge> edge;
    };
    const std::vector<Case> cases{
        {"bottom edge", 0, {5, 0}, {{{0, 0}, {10, 0}}}},
        {"right edge", 0, {10, 5}, {{{10, 0}, {10, 10}}}},
        {"corner takes the later edge", 0, {0, 0}, {{{0, 10}, {0, 0}}}},
        {"hole edge", 0, {5.5, 4.5}, {{{4, 4}, {7, 5}}}},
        {"extension of an edge's line", 0, {-2, 0}, {{{0, 0}, {10, 0}}}},
        {"a hole edge's line far from the edge", 0, {1, 3}, std::nullopt},
        {"on no line", 0, {3, 3}, std::nullopt},
        {"next to the start of the second edge", 1, {third - 0.01, 0}, {{{third, 0}, {two_thirds, 0}}}},
        {"far from the second edge", 1, {0.5, 0}, {{{0, 0}, {third, 0}}}},
        {"inside the last edge", 1, {9, 0}, {{{two_thirds, 0}, {10, 0}}}},
        {"beyond the box on the bottom line", 1, {12, 0}, {{{two_thirds, 0}, {10, 0}}}},
        {"on the border and on a hole edge's line", 1, {1, 0}, {{{1, 1}, {1, 0.1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VertexMotion motion(grids[c.region]);
        EXPECT_EQ(motion.edge_through(c.p), c.edge);
    }
}

TEST(VertexMotion, VertexNeighboursAreEquidistantDiagramNeighboursWithoutTheDiagonal) {
    const std::vector<Point> points{{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
    const std::vector<int> site_neighbours{1, -1, 3, 2, -1};
    struct Case {
        Point vertex;
        std::vector<int> equidistant;
    };
    const std::vector<Case> cases{{{0.5, 0.5}, {1, 2}}, {{0, 0.5}, {2}}, {{0, 0}, {}}, {{0.5, 0}, {1}}};
    for (const Case& c : cases) {
        // Leftovers of an earlier vertex must not survive.
        std::vector<int> found{7, 7, 7, 7, 7, 7};
        VertexMotion::equidistant_neighbours(0, points, c.vertex, site_neighbours, found);
        EXPECT_EQ(found, c.equidistant) << c.vertex.x << ", " << c.vertex.y;
    }
}

// Neighbours just inside and just beyond the equidistance tolerance of 1e-9,
// round a vertex at several distances from the site: the squared distances
// that screen the neighbours must keep every one the distances keep.
TEST(VertexMotion, VertexNeighboursFollowTheEquidistanceToleranceAtEveryScale) {
    const double offsets[] = {0, 0.5e-9, -0.5e-9, 0.99e-9, -0.99e-9, 1.01e-9, -1.01e-9, 2e-9, 1e-6};
    for (const double reach : {1e-3, 1.0, 1e3}) {
        const Point vertex(reach, 0);
        std::vector<Point> points{{0, 0}};
        std::vector<int> site_neighbours;
        std::vector<int> expected;
        for (std::size_t k = 0; k < std::size(offsets); ++k) {
            const double angle = 0.3 + 0.6 * static_cast<double>(k);
            const double d = reach + offsets[k];
            points.emplace_back(vertex.x + d * std::cos(angle), vertex.y + d * std::sin(angle));
            site_neighbours.push_back(static_cast<int>(k) + 1);
            if (std::fabs(offsets[k]) < 1e-9) expected.push_back(static_cast<int>(k) + 1);
        }
        std::vector<int> found;
        VertexMotion::equidistant_neighbours(0, points, vertex, site_neighbours, found);
        EXPECT_EQ(found, expected) << "reach " << reach;
    }
}

// A vertex nearer the site than the tolerance: neighbours up to the
// tolerance beyond it are kept, however near the site they come.
TEST(VertexMotion, VertexNeighboursOfAVertexWithinTheToleranceOfTheSite) {
    for (const double reach : {0.0, 1e-12, 5e-10}) {
        const Point vertex(reach, 0);
        std::vector<Point> points{{0, 0}};
        const double offsets[] = {0.5e-9, 1.1e-9, 0.9e-9, 3e-9};
        for (std::size_t k = 0; k < std::size(offsets); ++k) {
            const double angle = 1 + 1.3 * static_cast<double>(k);
            points.push_back(vertex + (reach + offsets[k]) * Point(std::cos(angle), std::sin(angle)));
        }
        std::vector<int> found;
        VertexMotion::equidistant_neighbours(0, points, vertex, all_other_sites(points), found);
        EXPECT_EQ(found, (std::vector<int>{1, 3})) << "reach " << reach;
    }
}

// Vertices a few roundings either side of r: a vertex takes part exactly
// when the square root of its squared distance less r is positive, which
// the radius slope shows (-2 e for it, nothing otherwise).
TEST(VertexMotion, VerticesBeyondTheRadiusAreThoseOfPositiveExcess) {
    const Region region(kTen, {}, true);
    const RegionEdgeGrid grid(region);
    VertexMotion motion(grid);
    const std::vector<Point> points{{2, 3}};
    const std::vector<int> no_neighbours;
    for (const double r : {-1.0, 0.0, 1e-12, 0.3, 1.0, 7.0}) {
        for (const double direction : {0.0, 0.7, 2.0}) {
            const Point unit(std::cos(direction), std::sin(direction));
            for (int steps = -3; steps <= 3; ++steps) {
                double d = std::max(r, 0.0);
                for (int k = 0; k < std::abs(steps); ++k) d = std::nextafter(d, steps > 0 ? 10.0 : -10.0);
                const Point v = points[0] + std::fabs(d) * unit;
                const double e = points[0].distance(v) - r;
                double radius_slope = 0;
                motion.site_gradient(0, points, r, {v}, no_neighbours, radius_slope);
                EXPECT_EQ(radius_slope, e > 0 ? -2 * e : 0.0) << "r " << r << ", steps " << steps;
            }
        }
    }
}

}  // namespace

}  // namespace polycover
