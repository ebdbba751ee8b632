#pragma once

#include <vector>

#include "circles/covering_circle.h"
#include "geometry/point.h"

namespace polycover {

// Smallest circle containing every point, by steps that each put the point
// farthest outside on the circle of the smallest disc holding it and the
// support so far (at most three points). Its work is a pass over the points
// a step, so it serves sets of many points; the radius reaches every support
// point, and the others lie inside but for rounding. The circle through three
// support points is computed as incremental_covering_circle computes it, so
// where both find the same support they agree to the last bit. `points` must
// not be empty.
Circle farthest_point_covering_circle(const std::vector<Point>& points);

}  // namespace polycover
