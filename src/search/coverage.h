#pragma once

#include <vector>

#include "geometry/point.h"
#include "search/search_context.h"

namespace polycover {

// Under the constraint, every centre outside the region is moved to the
// nearest point of the boundary it lies beyond (optimizer results may leave
// a centre a hair outside); otherwise the placement is returned unchanged.
std::vector<Point> constrain_to_region(const Region& region, std::vector<Point> points);

// The smallest radius at which circles around `points` cover the region: the
// largest distance from a centre to a vertex of its own clipped cell (the
// farthest point of a polygon from any point is one of its vertices).
// Infinite for an empty placement, a coordinate that is not finite, under the
// constraint a centre farther than 1e-9 from the region, and when the cells
// cannot tell (no cell at all, or an empty cell for a centre in the region).
double covering_radius(SearchContext& context, const std::vector<Point>& points);

}  // namespace polycover
