/*
 * Chooses a translation and scale that bring a region near order one, and applies the map ring by
 * ring. The same map must serve to bring results back.
 */
#include "regionio/solver_frame.h"

#include <algorithm>
#include <cmath>

namespace polycover {

namespace {

constexpr double kOrderOneReach = 4.0;
constexpr double kOrderOneLeastSide = 0.5;

bool of_order_one(const BoundingBox& box, double side) {
    const double reach = std::max({std::abs(box.left), std::abs(box.right), std::abs(box.bottom), std::abs(box.top)});
    return reach <= kOrderOneReach && side >= kOrderOneLeastSide;
}

// The power of two s with side / s in (1/2, 1].
double power_of_two_above(double side) {
    // frexp gives a mantissa in [1/2, 1). Side 3 is 0.75 * 2^2, so s = 4; side 4 is 0.5 * 2^3,
    // where the exponent drops by one and s = 4 again. A zero side gives s = 1, so the scale is
    // not zero.
    int exponent = 0;
    const double mantissa = std::frexp(side, &exponent);
    return std::ldexp(1.0, mantissa == 0.5 ? exponent - 1 : exponent);
}

Polygon mapped(const Polygon& ring, const CoordinateMap& map) {
    Polygon result;
    result.reserve(ring.size());
    for (const Point& p : ring) result.push_back(map.to_solver(p));
    return result;
}

}  // namespace

CoordinateMap solver_frame(const BoundingBox& box) {
    const double side = std::max(box.right - box.left, box.top - box.bottom);
    if (of_order_one(box, side)) return {};
    return CoordinateMap{Point(box.left, box.bottom), power_of_two_above(side), {}, {}};
}

Region in_solver_frame(const Region& region, const CoordinateMap& map) {
    return with_rings_mapped(region, [&](const Polygon& ring) { return mapped(ring, map); });
}

}  // namespace polycover
