#pragma once

#include <vector>

#include "circles/covering_circle.h"
#include "geometry/point.h"

namespace polycover {

// Smallest circle containing every point, by the incremental construction
// that puts each point found outside on the boundary, in input order and
// without pivoting. Its work grows with the cube of the count in the worst
// case, so it serves the few vertices of a clipped cell; the radius reaches
// every point that defines the circle, and the others lie inside but for
// rounding. No points give centre (0, 0) and radius 0.
Circle incremental_covering_circle(const std::vector<Point>& points);

}  // namespace polycover
