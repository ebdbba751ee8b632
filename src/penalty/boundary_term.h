#pragma once

#include <vector>

#include "clipping/region_boundary.h"
#include "geometry/point.h"
#include "problem/region.h"

namespace polycover {

// Distance up to which a centre outside the region goes unpenalized: a hair
// when centres must stay in the region, otherwise the covering radius r.
double boundary_threshold(const Region& region, double r);

// Sum over the centres lying outside the region of the squared distance to
// the boundary they lie beyond, counted only beyond `threshold`.
double boundary_value(const RegionBoundary& boundary, const std::vector<Point>& points, double threshold);

// Adds the gradient of boundary_value to g[2i], g[2i + 1].
void add_boundary_gradient(const RegionBoundary& boundary, const std::vector<Point>& points, double threshold,
                           double* g);

}  // namespace polycover
