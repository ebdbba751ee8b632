#pragma once

#include <vector>

#include "geometry/point.h"

namespace polycover {

// Convex hull counter-clockwise from the lexicographically smallest point,
// collinear hull points dropped. The boundary search only needs a point set
// with the same farthest points, so three points or fewer come back as given.
std::vector<Point> convex_hull(std::vector<Point> points);

}  // namespace polycover
