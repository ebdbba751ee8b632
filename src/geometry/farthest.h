#pragma once

#include <cstddef>
#include <vector>

#include "geometry/point.h"

namespace polycover {

// Largest distance from `center` to any of `points` (0 for none): the radius
// a circle about `center` needs to cover them, or the polygon they span.
double farthest_distance(Point center, const std::vector<Point>& points);

struct FarthestPoint {
    std::size_t index;
    double distance;
};

// The farthest of `points` from `center` with a tie rule: scanning in order
// from index 0 at distance 0, a point takes over when it lies farther than
// the current one by at least `tolerance`. Ties within the tolerance thus go
// to the earlier point, and when no point lies `tolerance` or more from
// `center` the answer is index 0 with distance 0. `points` must not be empty.
FarthestPoint farthest_point(Point center, const std::vector<Point>& points, double tolerance);

}  // namespace polycover
