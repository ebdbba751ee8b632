#pragma once

#include <vector>

#include "geometry/point.h"

namespace polycover {

// Largest distance from `center` to any of `vertices` (0 for none): the
// radius a circle about `center` needs to cover the polygon they span.
double farthest_distance(Point center, const std::vector<Point>& vertices);

// When CONSTRAINT is set, every centre outside the region is moved to the
// nearest point of the region's boundary (optimizer results may leave a
// centre a hair outside); otherwise the placement is returned unchanged.
std::vector<Point> constrain_to_region(std::vector<Point> points);

// The smallest radius at which circles around `points` cover the region: the
// largest distance from a centre to a vertex of its own clipped cell (the
// farthest point of a polygon from any point is one of its vertices).
// Infinite for an empty placement, a coordinate that is not finite, or, under
// CONSTRAINT, a centre farther than 1e-9 from the region.
double covering_radius(const std::vector<Point>& points);

}  // namespace polycover
