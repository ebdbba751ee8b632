#pragma once

#include <vector>

#include "geometry/point.h"
#include "problem/region.h"

namespace polycover {

// Where the distance from the region to its nearest centre is largest: the
// points that set the covering radius.
struct FarthestPoints {
    double distance = 0.0;      // the largest distance, the radius the centres need
    std::vector<Point> points;  // every point within a relative 1e-7 of it
};

// Computed apart from the solver, with the geometry library's Voronoi
// diagram: the largest distance is reached at a vertex of a Voronoi cell
// clipped to the region. Empty for no centres.
FarthestPoints farthest_points(const Region& region, const std::vector<Point>& centres);

}  // namespace polycover
