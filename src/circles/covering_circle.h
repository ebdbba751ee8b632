#pragma once

#include <optional>
#include <vector>

#include "clipping/region_boundary.h"
#include "geometry/point.h"

namespace polycover {

struct Circle {
    Point center;
    double radius;
};

// Smallest circle containing every point, exact but for rounding: a point
// may stick out of it by a rounding error, so a caller that must cover
// measures the radius to the farthest point. Where the points fix the circle
// by the same support, the answer agrees to the last bit with
// incremental_covering_circle. No points give centre (0, 0) and radius 0.
Circle minimum_covering_circle(const std::vector<Point>& points);

// Smallest circle covering `cell` whose centre lies in the boundary's region
// (inside the border, outside every hole), whatever its constrained() says:
// callers choose between this and minimum_covering_circle. The unconstrained
// circle is the answer when its centre lies in the region; otherwise the
// centre is searched on the edges of the boundary that centre has crossed
// (boundary.crossed_boundary()). The region is only read, never copied.
//
// Nothing when that search finds no centre: no edge of the crossed boundary
// comes within the unconstrained radius of the unconstrained centre (points
// well outside the region, non-finite coordinates), or every centre on those
// edges needs a radius above 1e5, the bound the search starts from. An empty
// cell gives centre (0, 0) and radius 0.
std::optional<Circle> constrained_covering_circle(const std::vector<Point>& cell, const RegionBoundary& boundary);

}  // namespace polycover
