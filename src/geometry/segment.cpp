/*
 * Clamps a point's projection onto a segment to the segment's ends, and scans a polygon's edges
 * with that to keep the nearest result.
 */
#include "geometry/segment.h"

#include "geometry/line.h"

namespace polycover {

Point nearest_point_on_segment(Point a, Point b, Point point) {
    const Point lineseg = b - a;
    const double l = projection_parameter(a, b, point);
    if (l <= 0) return a;
    if (l >= 1) return b;
    return a + l * lineseg;
}

EdgePoint nearest_edge_point(const Polygon& polygon, Point p) {
    EdgePoint nearest;
    nearest.point = p;
    const std::size_t m = polygon.size();
    for (std::size_t j = 0; j < m; ++j) {
        const Point& start = polygon[j];
        // The modulus closes the polygon: with m = 4, j = 3 pairs vertex 3 with vertex 0.
        const Point& end = polygon[(j + 1) % m];
        const Point q = nearest_point_on_segment(start, end, p);
        const double d = q.distance(p);
        if (d < nearest.distance) nearest = {d, q, start, end};
    }
    return nearest;
}

}  // namespace polycover
