#pragma once

#include <cstddef>
#include <vector>

#include "geometry/point.h"

namespace polycover {

// The spacing part of the penalty: the sum over the close pairs (see
// close_pairs) of (spacing - distance)^2, smooth where the pair's distance is
// not 0, and its gradient added into g (two entries per site).
double spacing_value(const std::vector<Point>& sites, std::size_t fixed, double spacing);
void add_spacing_gradient(const std::vector<Point>& sites, std::size_t fixed, double spacing, double* g);

}  // namespace polycover
