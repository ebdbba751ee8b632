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
// be one at which the placement covers. Where random starts do not pay, the
// start is instead the covering hexagonal lattice (covering_lattice_start)
// through local_search, its radius reported the same way. n counts the new
// centres: the placement holds the search's fixed sites first, and the
// lattices are laid for the new centres and the fixed sites in the region,
// the point nearest to each of those left out (lattice_around_fixed_sites).
RadiusEstimate initial_solution(SearchContext& context, int n, int max_rounds);

// Whether random placements are worth starting from at n circles: up to 100
// a search cycle from one fits a budget of a minute and the search's
// cycles, not its start, decide the result (a better lattice start made a
// seeded run on the irregular region at 12 circles end 0.6 % worse);
// beyond, a cycle from a random placement costs minutes and ends farther
// from the hexagon bound than the lattice start (8 % against 3 % at 300 on
// the unit square).
bool random_starts_pay(int n);

}  // namespace polycover
