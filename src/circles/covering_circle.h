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

// Smallest circle containing every point. A point may stick out of it by a
// squared-distance excess of up to 1e-7 (below that the search over many
// points takes no pivot; a few points, such as a cell's vertices, go through
// incremental_covering_circle, which leaves only rounding), so a caller that
// must cover measures the radius to the farthest point. No points give
// centre (0, 0) and radius 0.
Circle minimum_covering_circle(const std::vector<Point>& points);

// Storage for the list of pivots that search keeps. A caller that covers one
// point set after another keeps it, so that its pivots need no allocation
// once it has grown.
using PivotBuffer = std::vector<Point>;

// As above, keeping the pivots in `pivots` (its contents are replaced).
Circle minimum_covering_circle(const std::vector<Point>& points, PivotBuffer& pivots);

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
