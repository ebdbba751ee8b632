/*
 * Pins down the point-in-polygon test, including its answers on edges, corners and vertex heights,
 * and the arithmetic and comparison of points. A table fixes single answers on a square and a
 * diamond, and a grid sweep then checks that reversing the vertex order changes none of them.
 */
#include "geometry/point.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

const Polygon kUnitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const Polygon kDiamond{{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

struct InPolygonCase {
    const char* name;
    Polygon polygon;
    Point p;
    bool inside;
};

TEST(PointInPolygon, BoundaryBandAndVertexRules) {
    // Boundary answers are not symmetric: the square's left edge is outside and its right edge
    // inside. Points at x = 1e-11 still count as on the left edge, while 2e-10 is past the band.
    // The diamond's centre is expected outside because it shares its height with the vertices (1,
    // 0) and (-1, 0); at height 0.1 the answer is inside.
    const std::vector<InPolygonCase> cases{
        {"empty polygon", {}, {0, 0}, false},
        {"one vertex", {{0, 0}}, {0, 0}, false},
        {"two vertices count the same segment twice", {{0, 0}, {1, 1}}, {-1, 0.5}, false},
        {"square centre", kUnitSquare, {0.5, 0.5}, true},
        {"left edge is outside", kUnitSquare, {0, 0.5}, false},
        {"right edge is inside", kUnitSquare, {1, 0.5}, true},
        {"bottom edge is inside", kUnitSquare, {0.5, 0}, true},
        {"top edge is inside", kUnitSquare, {0.5, 1}, true},
        {"just right of left edge, within band", kUnitSquare, {1e-11, 0.5}, false},
        {"just left of left edge", kUnitSquare, {-1e-11, 0.5}, false},
        {"right of left edge beyond band", kUnitSquare, {2e-10, 0.5}, true},
        {"corner (1,0)", kUnitSquare, {1, 0}, true},
        {"corner (1,1)", kUnitSquare, {1, 1}, true},
        {"corner (0,0)", kUnitSquare, {0, 0}, false},
        {"corner (0,1)", kUnitSquare, {0, 1}, false},
        {"far right", kUnitSquare, {2, 0.5}, false},
        {"diamond centre lies on a vertex height", kDiamond, {0, 0}, false},
        {"diamond left vertex height", kDiamond, {-0.5, 0}, false},
        {"diamond above centre", kDiamond, {0, 0.1}, true},
        {"diamond interior", kDiamond, {0.2, 0.3}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.p.is_in_polygon(c.polygon), c.inside) << c.name;
    }
}

TEST(PointInPolygon, OrientationDoesNotMatter) {
    Polygon reversed(kUnitSquare.rbegin(), kUnitSquare.rend());
    // Multiples of 0.125 are exact in binary, so the 13 by 13 grid lands exactly on the edges and
    // corners as well as on both sides of them.
    for (double x = -0.25; x <= 1.25; x += 0.125) {
        for (double y = -0.25; y <= 1.25; y += 0.125) {
            const Point p(x, y);
            EXPECT_EQ(p.is_in_polygon(kUnitSquare), p.is_in_polygon(reversed)) << x << " " << y;
        }
    }
}

TEST(PointArithmetic, VectorOperationsAndExactEquality) {
    // A quarter turn counter-clockwise.
    EXPECT_EQ(Point(1, 2).orthogonal(), Point(-2, 1));
    EXPECT_EQ(Point(1, 0).det(Point(0, 1)), 1.0);
    EXPECT_EQ(Point(0, 0).distance(Point(3, 4)), 5.0);
    EXPECT_EQ(Point(1, 2) + Point(3, 4), Point(4, 6));
    EXPECT_EQ(Point(1, 2) - Point(3, 4), Point(-2, -2));
    EXPECT_EQ(2.0 * Point(1, 2), Point(1, 2) * 2.0);
    EXPECT_EQ(Point(1, 2).dot(Point(3, 4)), 11.0);
    EXPECT_TRUE(Point(0, 0) == Point(-0.0, 0));
    const Point nan(std::numeric_limits<double>::quiet_NaN(), 0);
    // Equality must compare coordinates even for the same object, since NaN differs from itself.
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    EXPECT_EQ(Point(), Point(0, 0));
}

}  // namespace

}  // namespace polycover
