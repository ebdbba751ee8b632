/*
 * Checks the mapping between file coordinates and the frame the solver works in. One test reads
 * bundled regions and expects the identity map, with borders and holes unchanged; the other builds
 * boxes of very different sizes and places, and checks the origin, the scale and the way back to
 * file coordinates.
 */
#include "regionio/solver_frame.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "regionio/region_reader.h"
#include "regionio/tagged_reader.h"

namespace polycover {

namespace {

BoundingBox box_of(double left, double bottom, double right, double top) {
    BoundingBox box;
    box.add(Point(left, bottom));
    box.add(Point(right, top));
    return box;
}

TEST(SolverFrame, RegionsOfOrderOneStayAsTheyAre) {
    for (const char* name : {"Irregular", "LShape", "Rectangle", "Square", "SquareHole", "SquareHoles", "Triangle"}) {
        SCOPED_TRACE(name);
        const Region region =
            read_region(region_file_path(POLYCOVER_DATA_DIR, name), RegionFileFormat::Tagged, {}, false)
                .region;
        const CoordinateMap map = solver_frame(region.box());
        EXPECT_EQ(map.scale, 1.0);
        EXPECT_EQ(map.origin, Point(0, 0));
        const Region solver = in_solver_frame(region, map);
        EXPECT_EQ(solver.border(), region.border());
        EXPECT_EQ(solver.holes(), region.holes());
    }
    // The identity keeps a negative zero: the files must not change sign.
    const CoordinateMap identity;
    // -0.0 == 0.0 holds, so the sign bit itself is tested. Adding an origin of 0 to -0.0 would
    // already give +0.0.
    EXPECT_TRUE(std::signbit(identity.to_file(Point(-0.0, 1)).x));
}

TEST(SolverFrame, OthersMoveToTheOriginWithTheLargerSideScaledByAPowerOfTwoIntoHalfToOne) {
    const std::vector<BoundingBox> boxes{
        box_of(0, 0, 1e-6, 1e-6),
        box_of(0, 0, 1e-3, 2e-4),
        box_of(0, 0, 1e9, 1e9),
        box_of(2000, 2000, 2001, 2001),
        box_of(500000, 4000000, 508192, 4004096),
        box_of(-10, -10, 10, 10),
        box_of(0, 0, 8, 1),
        box_of(0, 0, 0.25, 0.25),
        box_of(0.5, 0.5, 4.5, 1),
    };
    for (const BoundingBox& box : boxes) {
        SCOPED_TRACE(box.right);
        const CoordinateMap map = solver_frame(box);
        EXPECT_EQ(map.origin, Point(box.left, box.bottom));
        int exponent = 0;
        // frexp splits a number into a fraction in [0.5, 1) and a power of two; the fraction is
        // exactly 0.5 just for powers of two, as in 8192 = 0.5 * 2^14.
        EXPECT_EQ(std::frexp(map.scale, &exponent), 0.5);
        const double side = std::max(box.right - box.left, box.top - box.bottom) / map.scale;
        // The half-open range leaves one possible power of two: a side of 20 needs scale 32 and
        // becomes 0.625, while a side of 8192 needs scale 8192 and becomes exactly 1.
        EXPECT_GT(side, 0.5);
        EXPECT_LE(side, 1.0);
        EXPECT_EQ(map.to_solver(Point(box.left, box.bottom)), Point(0, 0));
        // A length is scaled but not shifted by the origin.
        EXPECT_EQ(map.length_to_file(0.375), 0.375 * map.scale);
        const Point corner(box.right, box.top);
        EXPECT_NEAR(map.to_file(map.to_solver(corner)).x, corner.x, 1e-15 * std::abs(corner.x));
        EXPECT_NEAR(map.to_file(map.to_solver(corner)).y, corner.y, 1e-15 * std::abs(corner.y));
    }
}

}  // namespace

}  // namespace polycover
