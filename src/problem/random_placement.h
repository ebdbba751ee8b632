#pragma once

#include <vector>

#include "geometry/point.h"
#include "problem/random.h"
#include "problem/region.h"

namespace polycover {

// n random points of the region, drawn uniformly in the border's bounding box
// by rejection, in order of acceptance. When 10000 draws in a row miss the
// region, the rest are drawn uniformly from a triangulation of it instead, so
// that the work stays bounded for any region. Empty for n <= 0. Uses one
// fresh engine seeded from `seeds`.
std::vector<Point> random_placement(const Region& region, int n, SeedSequence& seeds);

}  // namespace polycover
