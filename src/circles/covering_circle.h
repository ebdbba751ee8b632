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

// Smallest circle containing every point. The radius reaches every point
// that fixes the circle (its support: one, two or three of the points), and
// the others lie inside but for rounding, a squared-distance excess far below
// 1e-7; a caller that must cover measures the radius to the farthest point.
// Up to nine points go through incremental_covering_circle, more through
// farthest-point steps; where the points have one support, both give the
// same circle to the last bit. No points give centre (0, 0) and radius 0.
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
