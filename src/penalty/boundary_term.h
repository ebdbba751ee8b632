#pragma once

#include <vector>

#include "geometry/point.h"

namespace polycover {

// Distance up to which a centre outside the region goes unpenalized: a hair
// when centres must stay in the region, otherwise the covering radius r.
double boundary_threshold(double r);

// Sum over the centres lying outside the border, or inside a hole, of the
// squared distance to that boundary, counted only beyond `threshold`.
double boundary_value(const std::vector<Point>& points, double threshold);

// Adds the gradient of boundary_value to g[2i], g[2i + 1].
void add_boundary_gradient(const std::vector<Point>& points, double threshold, double* g);

}  // namespace polycover
