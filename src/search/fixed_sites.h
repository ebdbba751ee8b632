#pragma once

#include <vector>

#include "geometry/point.h"
#include "search/search_context.h"

namespace polycover {

// The fixed sites of the search followed by `new_centres`.
std::vector<Point> with_fixed_sites(const SearchContext& context, const std::vector<Point>& new_centres);

// The fixed sites followed by `new_count` random points of the region.
std::vector<Point> random_start(SearchContext& context, int new_count);

// Puts the fixed sites back at the head of `points`, where a phase that
// moves every centre may have moved them.
void pin_fixed_sites(const SearchContext& context, std::vector<Point>& points);

// The fixed sites in the region: those a lattice start makes room for.
int fixed_sites_in_region(const SearchContext& context);

// A lattice laid for the new centres and the fixed sites in the region,
// with the lattice point nearest to each of those sites (in the order of the
// sites) given up to it: the new centres keep to the parts the fixed sites
// leave uncovered. A site outside the region takes no point, since it may
// cover nothing of it. Returns the fixed sites followed by the lattice
// points that remain.
std::vector<Point> lattice_around_fixed_sites(const SearchContext& context, std::vector<Point> lattice);

}  // namespace polycover
