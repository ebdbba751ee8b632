#pragma once

#include <limits>

#include "geometry/point.h"

namespace polycover {

// A boundary edge from `start` to `end`, in its path's direction.
struct DirectedEdge {
    Point start;
    Point end;

    bool operator==(const DirectedEdge&) const = default;
};

// The point of segment [a, b] nearest to `point` (an end point when the
// perpendicular foot falls outside the segment). The foot is placed by
// projection_parameter (geometry/line.h), as for project_onto_line. A
// zero-length segment has no foot: the result is then NaN.
Point nearest_point_on_segment(Point a, Point b, Point point);

// The point of a polygon's boundary nearest to p, with the edge it lies on.
struct EdgePoint {
    double distance = std::numeric_limits<double>::infinity();
    Point point;
    Point start;
    Point end;
};

// Nearest boundary point over the polygon's edges in order; the first edge
// wins a tie, and a zero-length edge (NaN distance) never wins. With no
// edge to win, the distance stays infinite and the point is p itself.
EdgePoint nearest_edge_point(const Polygon& polygon, Point p);

}  // namespace polycover
