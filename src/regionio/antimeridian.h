#pragma once

#include <vector>

#include "geometry/point.h"
#include "problem/region.h"

namespace polycover {

// The polygon as RFC 7946 wants one that crosses the antimeridian: cut
// there into parts that each lie in [-180, 180] and on one side of it, by
// the right-hand rule. A polygon that does not cross (no edge spans more
// than 180 degrees of longitude) comes back alone and unchanged. Throws
// SetupError when the geometry library cannot cut it.
// The rings are longitude/latitude, each without its closing vertex.
std::vector<RegionPart> antimeridian_parts(const RegionPart& polygon);

}  // namespace polycover
