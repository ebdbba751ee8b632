#pragma once

#include <optional>
#include <string>

#include "polycover/polycover.h"
#include "problem/region.h"
#include "regionio/tagged_reader.h"

namespace polycover {

// Reads the region file at `path` in `format` and checks it with
// check_region_valid. `feature` picks a member of a GeoJSON collection.
// Throws UnreadableRegionFile when the file cannot be opened or read, and
// SetupError for a region that cannot be used.
LoadedRegion read_region(const std::string& path, RegionFileFormat format, std::optional<int> feature,
                         bool constrained);

}  // namespace polycover
