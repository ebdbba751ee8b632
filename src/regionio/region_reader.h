#pragma once

#include <optional>
#include <string>

#include "problem/region.h"
#include "regionio/region_format.h"

namespace polycover {

// Reads the region file at `path` in `format` and checks it with
// check_region_valid. `feature` picks a member of a GeoJSON collection.
// Throws RegionFileUnreadable when the file cannot be opened or read, and
// SetupError for a region that cannot be used.
Region read_region(const std::string& path, RegionFormat format, std::optional<int> feature, bool constrained);

}  // namespace polycover
