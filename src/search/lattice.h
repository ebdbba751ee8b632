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

// n centres from the hexagonal lattice that covers the region with the
// fewest cells at the smallest radius found over `trials` angles and shifts
// (rows along the region's longest edges first, then at random), and that
// radius, at which the lattice's points cover. When the best lattice needs
// fewer than n cells, the rest go to random points of the region. Under the
// constraint the points outside stay where the lattice puts them: the
// radius is then the lattice's, not one at which the constrained placement
// covers. Empty at a stop request or when no lattice of n cells covers.
// Draws from `seeds`, not from the context's.
Covering covering_lattice_start(SearchContext& context, int n, int trials, SeedSequence& seeds);

}  // namespace polycover
