#pragma once

#include <string>

#include "regionio/placement_map.h"

namespace polycover {

// An SVG picture of a placement for a person to look at, in the solving
// plane with north up: the region with its holes, the circles, their
// centres (labelled with their index from 0, in the order of the best
// placement file, for at most kMostLabelledCentres), the farthest points
// that set the radius, a scale bar, and a title with the region's name, n,
// the radius with its unit and whether the centres were free or kept in the
// region (constrained or free).
std::string placement_svg(const PlacementMap& map);

constexpr std::size_t kMostLabelledCentres = 100;

}  // namespace polycover
