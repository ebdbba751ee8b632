#include "geometry/convex_clip.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/half_plane_oracle.h"

namespace polycover {

namespace {

struct OrientationCase {
    std::string name;
    Point p;
    Sign expected;
};

// Left is POSITIVE; on the line, on an end point, within the rounding band or
// outside the range where the filter is certified the answer is ZERO.
TEST(HalfPlaneOrientation, SignOfThePointRelativeToTheDirectedLine) {
    const Point q1(0, 0), q2(1, 0);
    const std::vector<OrientationCase> cases{
        {"left", {0.5, 1}, POSITIVE},
        {"right", {0.5, -1}, NEGATIVE},
        {"on the line beyond q2", {2, 0}, ZERO},
        {"on q1", {0, 0}, ZERO},
        {"within the rounding band", {0.5, 1e-17}, ZERO},
        {"just outside the rounding band", {0.5, 1e-15}, POSITIVE},
        {"too far for the filter", {0.5, 1e160}, ZERO},
        {"too close to q1 for the filter", {1e-150, -1e-150}, ZERO},
    };
    for (const OrientationCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(point_is_in_half_plane(c.p, q1, q2), c.expected);
    }
    EXPECT_EQ(point_is_in_half_plane({0.5, 1}, q2, q1), NEGATIVE);
}

TEST(Collinearity, AbsoluteThresholdOnTheDoubledArea) {
    EXPECT_TRUE(are_points_collinear({0, 0}, {1, 1}, {2, 2}));
    EXPECT_FALSE(are_points_collinear({0, 0}, {1, 0}, {0, 1e-7}));
    EXPECT_TRUE(are_points_collinear({0, 0}, {1, 0}, {0, 5e-9}));
    // Not scaled: a large triangle of tiny relative height is not collinear.
    EXPECT_FALSE(are_points_collinear({0, 0}, {1e6, 0}, {0, 1e-12 * 1e5}));
}

TEST(LineIntersection, CrossesBeyondTheSegmentsAndRejectsParallels) {
    Point result(-1, -1);
    ASSERT_TRUE(intersect_segments({0, 0}, {1, 1}, {3, 0}, {3, 1}, result));
    EXPECT_DOUBLE_EQ(result.x, 3);
    EXPECT_DOUBLE_EQ(result.y, 3);
    result = Point(-1, -1);
    EXPECT_FALSE(intersect_segments({0, 0}, {1, 1}, {0, 1}, {1, 2}, result));
    EXPECT_EQ(result, Point(-1, -1));
}

struct HalfPlaneClipCase {
    std::string name;
    Polygon polygon;
    Polygon expected;
};

// Kept: the part left of x = 2 going up. Crossing points are inserted where
// the boundary leaves and re-enters, kept vertices keep their order, and a
// vertex on the line is dropped without a crossing point.
TEST(HalfPlaneClip, KeepsTheLeftPartInBoundaryOrder) {
    const std::vector<HalfPlaneClipCase> cases{
        {"square cut in half", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{0, 0}, {2, 0}, {2, 4}, {0, 4}}},
        {"starting on the cut side", {{4, 0}, {4, 4}, {0, 4}, {0, 0}}, {{2, 0}, {2, 4}, {0, 4}, {0, 0}}},
        {"vertex on the line is lost", {{0, 0}, {4, 0}, {2, 2}}, {{0, 0}, {2, 0}}},
        {"wholly kept", {{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}},
        {"wholly cut", {{3, 0}, {5, 0}, {5, 1}}, {}},
        {"one kept vertex", {{1, 1}}, {{1, 1}}},
        {"one vertex on the line", {{2, 1}}, {}},
        {"empty", {}, {}},
    };
    for (const HalfPlaneClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        Polygon result{{9, 9}};
        clip_polygon_by_half_plane(c.polygon, {2, -1}, {2, 5}, result);
        EXPECT_EQ(result, c.expected);
    }
}

TEST(ConvexClip, InsideIsUnchangedOutsideIsEmptyNoClipIsIdentity) {
    const Polygon clip{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Polygon inside{{5, 2}, {8, 5}, {5, 8}, {2, 5}};
    EXPECT_EQ(convex_clip_polygon(inside, clip), inside);
    EXPECT_TRUE(convex_clip_polygon({{11, 1}, {12, 1}, {12, 2}}, clip).empty());
    EXPECT_EQ(convex_clip_polygon(inside, {}), inside);
}

Polygon random_convex_polygon(std::mt19937& rng, double cx, double cy, double r) {
    std::uniform_real_distribution<double> angle(0.0, 2 * M_PI);
    std::vector<double> angles(std::uniform_int_distribution<int>(3, 9)(rng));
    for (double& a : angles) a = angle(rng);
    std::sort(angles.begin(), angles.end());
    Polygon polygon;
    for (double a : angles) polygon.emplace_back(cx + r * std::cos(a), cy + 0.6 * r * std::sin(a));
    return polygon;
}

// Random convex polygons clipped by random counter-clockwise convex polygons:
// same area as the independent long double clip, and every vertex inside the
// clip polygon.
TEST(ConvexClip, AgreesWithAnIndependentClipOnRandomConvexPolygons) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> centre(-3.0, 3.0);
    for (int round = 0; round < 500; ++round) {
        const Polygon subject = random_convex_polygon(rng, centre(rng), centre(rng), 4.0);
        const Polygon clip = random_convex_polygon(rng, centre(rng), centre(rng), 4.0);
        Polygon expected = subject;
        for (std::size_t i = 0; i < clip.size(); ++i) {
            expected = oracle::clip_left_of(expected, clip[i], clip[(i + 1) % clip.size()]);
        }
        const Polygon result = convex_clip_polygon(subject, clip);
        ASSERT_NEAR(oracle::signed_area(result), oracle::signed_area(expected), 1e-9) << "round " << round;
        for (const Point& p : result) {
            for (std::size_t i = 0; i < clip.size(); ++i) {
                const Point& a = clip[i];
                const Point& b = clip[(i + 1) % clip.size()];
                ASSERT_GE((b - a).det(p - a), -1e-9) << "round " << round;
            }
        }
    }
}

}  // namespace

}  // namespace polycover
