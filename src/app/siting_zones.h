#pragma once

#include <string>
#include <vector>

#include "polycover/polycover.h"

namespace polycover {

// The zone files of --sites-in or --sites-outside, each read as a region
// file is (any format, by its extension), in the region's coordinates.
// Throws std::runtime_error naming the file that cannot be used.
std::vector<RegionRings> read_zones(const std::vector<std::string>& paths);

}  // namespace polycover
