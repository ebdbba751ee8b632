#pragma once

#include <optional>
#include <vector>

#include "circles/covering_circle.h"
#include "geometry/point.h"

namespace polycover {

// Best centre on the edges of `boundary` (the border or one hole) for
// covering `points`, given their unconstrained smallest circle. Only edges
// that come within its radius of its centre are searched, nearest first, and
// only centres needing a radius of at most 1e5 (the bound the search starts
// from) are taken; nothing when none is. `points` must not be empty; their
// convex hull gives the same answer faster.
std::optional<Circle> best_centre_on_boundary(const std::vector<Point>& points, const Polygon& boundary,
                                              const Circle& unconstrained);

}  // namespace polycover
