#include "voronoi/box.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

struct RayCase {
    std::string name;
    Point origin;
    Point direction;
    Box::Side side;
    Point point;
};

// The smaller ray parameter picks the side, a corner goes to the vertical
// side, and a ray without a usable direction reports no side at all (it must
// never be used as a slot index).
TEST(BoxFirstIntersection, SideAndPointWhereTheRayLeaves) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Box box{0, 0, 10, 10};
    const std::vector<RayCase> cases{
        {"corner tie goes to the vertical side", {5, 5}, {1, 1}, Box::RIGHT, {10, 10}},
        {"lower corner tie, left", {5, 5}, {-1, -1}, Box::LEFT, {0, 0}},
        {"steep ray leaves through the top", {5, 5}, {1, 2}, Box::TOP, {7.5, 10}},
        {"steep ray leaves through the bottom", {5, 5}, {-1, -2}, Box::BOTTOM, {2.5, 0}},
        {"horizontal left", {5, 5}, {-1, 0}, Box::LEFT, {0, 5}},
        {"horizontal right from off-centre", {2, 3}, {4, 0}, Box::RIGHT, {10, 3}},
        {"vertical up", {5, 5}, {0, 3}, Box::TOP, {5, 10}},
        {"vertical down", {1, 9}, {0, -1}, Box::BOTTOM, {1, 0}},
        {"origin on the side it leaves", {10, 4}, {1, 0}, Box::RIGHT, {10, 4}},
        {"zero direction", {5, 5}, {0, 0}, Box::NONE, {0, 0}},
        {"NaN direction", {5, 5}, {nan, nan}, Box::NONE, {0, 0}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Box::Intersection intersection = box.first_intersection(c.origin, c.direction);
        EXPECT_EQ(intersection.side, c.side);
        EXPECT_DOUBLE_EQ(intersection.point.x, c.point.x);
        EXPECT_DOUBLE_EQ(intersection.point.y, c.point.y);
    }
}

}  // namespace

}  // namespace polycover
