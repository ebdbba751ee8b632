/*
 * Scans the points in order for the greatest distance from a centre, either as a bare maximum or
 * with its index under a tie tolerance.
 */
#include "geometry/farthest.h"

#include <algorithm>
#include <cassert>

namespace polycover {

double farthest_distance(Point center, const std::vector<Point>& points) {
    double farthest = 0.0;
    for (const Point& v : points) farthest = std::max(farthest, center.distance(v));
    return farthest;
}

FarthestPoint farthest_point(Point center, const std::vector<Point>& points, double tolerance) {
    assert(!points.empty());
    FarthestPoint result{0, 0};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = points[i].distance(center);
        // With tolerance 0.1, distances 5, 5.05 and 5.2 give index 2: 5.05 gains too little on 5.
        if (d - result.distance >= tolerance) result = {i, d};
    }
    return result;
}

}  // namespace polycover
