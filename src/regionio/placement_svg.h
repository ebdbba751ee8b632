#pragma once

#include <string>
#include <vector>

#include "geometry/point.h"
#include "problem/region.h"

namespace polycover {

// An SVG picture of a placement for a person to look at, in the file's
// coordinates with north up: the region with its holes, the circles, their
// centres, the `farthest` points that set the radius, a scale bar, and n and
// the radius in the title, lengths followed by `unit` (" m", or nothing).
std::string placement_svg(const Region& region, const std::vector<Point>& centres, double radius,
                          const std::vector<Point>& farthest, const std::string& unit = "");

}  // namespace polycover
