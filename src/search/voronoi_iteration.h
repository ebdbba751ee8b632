#pragma once

#include <vector>

#include "geometry/point.h"
#include "search/search_context.h"

namespace polycover {

// The Voronoi cells of `points` clipped to the region, one vertex list per
// centre in centre order (all pieces of a cell one after another); an entry is
// empty when that centre's cell misses the region. Empty as a whole when the
// diagram cannot be built or clipped.
std::vector<std::vector<Point>> clipped_cells(SearchContext& context, const std::vector<Point>& points);
// As above, into `cells`, reusing the storage of the lists it holds.
void clipped_cells(SearchContext& context, const std::vector<Point>& points, std::vector<std::vector<Point>>& cells);

// True while the centres still move: their total displacement is at least
// 1e-7 * r.
bool still_moving(const std::vector<Point>& old_points, const std::vector<Point>& new_points, double r);

// Fixed-point iteration: move every centre to the centre of the smallest
// circle covering its clipped cell (with its centre in the region under the
// constraint) until the centres stop moving or 999 iterations have run.
// Returns the best iteration's circle centres and the largest distance from a
// circle centre to its cell's vertices, a radius at which those centres cover
// the region. A placement with an empty cell is replaced by a fresh random one
// and the iteration starts over, at most 20 times: then the last placement
// comes back with an infinite radius. Under a stop request before the first
// iteration the centres come back as given, with the radius at which they
// cover. A single centre gets the covering circle of the whole region.
Covering local_search(SearchContext& context, std::vector<Point> points);

}  // namespace polycover
