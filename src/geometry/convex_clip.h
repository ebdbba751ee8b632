#pragma once

#include <cmath>

#include "geometry/point.h"

namespace polycover {

// Clipping of a polygon by a convex polygon, one half-plane at a time, with a
// filtered orientation test. Polygons list their vertices in order; the last
// vertex connects back to the first.

// Side of a point relative to a directed line: POSITIVE on the left (y up).
enum Sign : int { NEGATIVE = -1, ZERO = 0, POSITIVE = 1 };

// True when the doubled area of the triangle abc is below 1e-8 (absolute).
// Inline: a lookup of the boundary line through a point tests many edges.
inline bool are_points_collinear(Point a, Point b, Point c) {
    return std::fabs((c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x)) < 1e-8;
}

// Orientation of p relative to q1 -> q2. Within the rounding error band of the
// determinant, on q1 or q2, or outside the magnitude range where the filter is
// valid, the answer is ZERO.
Sign point_is_in_half_plane(const Point& p, const Point& q1, const Point& q2);

// Intersection of the line through p1, p2 with the line through q1, q2 (not
// limited to the segments). Returns false, leaving result untouched, when the
// lines are (nearly) parallel.
bool intersect_segments(const Point& p1, const Point& p2, const Point& q1, const Point& q2, Point& result);

// The part of P strictly left of q1 -> q2 into result (overwritten). Vertices
// on the line are dropped.
void clip_polygon_by_half_plane(const Polygon& P, const Point& q1, const Point& q2, Polygon& result);

// P clipped by every edge half-plane of the counter-clockwise convex polygon clip.
Polygon convex_clip_polygon(const Polygon& P, const Polygon& clip);

}  // namespace polycover
