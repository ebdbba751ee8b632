#pragma once

#include <vector>

#include "geometry/point.h"
#include "search/search_context.h"

namespace polycover {

// The first placement of a run: a random placement through local_search gives
// a radius (reported as "initial R = "); max_rounds hexagonal lattices of that
// spacing are each scored by one optimizer run on the radius-variable
// penalty, and the best-scoring lattice (or the local-search placement, if
// none scores below that radius) goes through the sequential radius
// minimization, whose placement and radius are returned. The radius need not
// be one at which the placement covers.
RadiusEstimate initial_solution(SearchContext& context, int n, int max_rounds);

// Whether random placements are worth starting from at n circles: up to 100
// they may beat the covering lattice and a search cycle from one fits a
// budget of a minute; beyond, the lattice's local search is the start, and
// a cycle from a random placement costs minutes and ends farther from the
// hexagon bound than the start (8 % against 3 % at 300 on the unit square).
bool random_starts_pay(int n);

}  // namespace polycover
