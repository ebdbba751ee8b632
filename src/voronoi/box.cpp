/*
 * Finds where a ray starting inside a box leaves it: of the vertical and the horizontal side the
 * direction points at, the one reached at the smaller ray parameter wins.
 */
#include "voronoi/box.h"

#include <limits>

namespace polycover {

Box::Intersection Box::getFirstIntersection(const Point& origin, const Point& direction) const {
    Intersection intersection;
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
        // In the box from (0, 0) to (4, 2), origin (1, 1) and direction (1, 1) give 3 for RIGHT
        // and 1 for TOP, so the exit is (2, 2).
        const double newT = (top - origin.y) / direction.y;
        if (t > newT) {
            intersection.side = TOP;
            intersection.point = origin + newT * direction;
        }
    } else if (direction.y < 0.0) {
        const double newT = (bottom - origin.y) / direction.y;
        if (t > newT) {
            intersection.side = BOTTOM;
            intersection.point = origin + newT * direction;
        }
    }
    return intersection;
}

}  // namespace polycover
