#pragma once

#include <vector>

#include "circles/covering_circle.h"
#include "geometry/point.h"

namespace polycover {

// The point of segment [a, b] whose largest distance to `points` is least,
// with that distance. Prune and search over pairs of points: each pass pairs
// the points up, and the median of the places on the line where a pair is
// equally far tells which side of it the optimum lies on, and so which point
// of some pairs can no longer be the farthest. Centre a when a == b.
// `points` must not be empty.
Circle best_centre_on_segment(Point a, Point b, const std::vector<Point>& points);

}  // namespace polycover
