/*
 * Finds where a ray leaves the box by comparing the ray parameters at which it reaches the one
 * vertical and the one horizontal side it heads for.
 */
#include "voronoi/box.h"

#include <limits>

namespace polycover {

Box::Intersection Box::first_intersection(const Point& origin, const Point& direction) const {
    Intersection intersection;
    // Infinity lets the horizontal side win when the ray has no x component.
    double t = std::numeric_limits<double>::infinity();
    if (direction.x > 0.0) {
        t = (right - origin.x) / direction.x;
        intersection.side = RIGHT;
        intersection.point = origin + t * direction;
    } else if (direction.x < 0.0) {
        t = (left - origin.x) / direction.x;
        intersection.side = LEFT;
        intersection.point = origin + t * direction;
    }
    if (direction.y > 0.0) {
        const double new_t = (top - origin.y) / direction.y;
        // In a box from (0,0) to (4,2), a ray from (1,1) along (1,1) reaches the right side at t =
        // 3 and the top at t = 1, so it leaves through TOP at (2,2).
        if (t > new_t) {
            intersection.side = TOP;
            intersection.point = origin + new_t * direction;
        }
    } else if (direction.y < 0.0) {
        const double new_t = (bottom - origin.y) / direction.y;
        if (t > new_t) {
            intersection.side = BOTTOM;
            intersection.point = origin + new_t * direction;
        }
    }
    return intersection;
}

}  // namespace polycover
