#pragma once

#include <vector>

#include "geometry/point.h"

namespace polycover {

// Replaces `borders` by the part of the region inside the axis-aligned square
// of half-side alpha * R around each site, one path set per site in site order
// (empty when the square misses the region). The accelerated penalties clip
// each cell against its site's set only, so call this with the placement an
// optimizer run starts from.
void update_borders(const std::vector<Point>& points, double alpha);

}  // namespace polycover
