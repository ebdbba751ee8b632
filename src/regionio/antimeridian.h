#pragma once

#include <vector>

#include "geometry/point.h"

namespace polycover {

// One polygon of longitude/latitude rings, each without its closing vertex.
struct LonLatPolygon {
    Polygon border;
    std::vector<Polygon> holes;
};

// The polygon as RFC 7946 wants one that crosses the antimeridian: cut
// there into parts that each lie in [-180, 180] and on one side of it, by
// the right-hand rule. A polygon that does not cross (no edge spans more
// than 180 degrees of longitude) comes back alone and unchanged. Throws
// SetupError when the geometry library cannot cut it.
std::vector<LonLatPolygon> antimeridian_parts(const LonLatPolygon& polygon);

}  // namespace polycover
