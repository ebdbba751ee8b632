#pragma once

#include <vector>

#include "geometry/point.h"
#include "search/search_context.h"

namespace polycover {

// Up to n points of a randomly anchored, randomly turned hexagonal lattice of
// spacing sqrt(3) * r: the anchor (a random point of the region), then the
// lattice points in the region ring by ring, then lattice points just outside
// it (within 0.7 r, or 0.5 r when the region has holes), nearest first.
std::vector<Point> find_lattice_points(SearchContext& context, int n, double r);

// Exactly n lattice points: draws lattices of spacing parameter r until one
// yields n points, shrinking r by 1 % after every 101 failed draws. Empty
// when r is not a positive finite number, after 500 shrinks, or once the
// search is asked to stop.
std::vector<Point> generate_lattice_points(SearchContext& context, int n, double r);

}  // namespace polycover
