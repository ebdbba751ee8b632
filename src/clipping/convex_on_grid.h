#pragma once

#include <vector>

#include "clipping/clipper_adapter.h"
#include "geometry/point.h"

namespace polycover {

// The polygon on the clipping grid, counter-clockwise, into `piece`, when
// there it turns strictly one way at every vertex and goes round once: the
// clipper keeps every vertex of such a path, so one that lies in the region
// clear of its boundary comes back from it as `piece`. False otherwise (also
// for fewer than three vertices, or one beyond the clipper's range), with
// `piece` holding nothing of use. `grid` is scratch space.
bool convex_on_clipping_grid(const Polygon& polygon, std::vector<GridPoint>& grid, Polygon& piece);

}  // namespace polycover
