#pragma once

#include <string>

#include "polycover/polycover.h"
#include "regionio/loaded_region.h"
#include "regionio/ogr_reader.h"

namespace polycover {

// Reads the region file at `path` in `format` and checks it with
// check_region_valid. `choice` picks a member of a GeoJSON collection
// (its feature only) or a feature of a layered source. The CRS is the one
// the file declares: a tagged or WKT file's is in the .prj file beside it
// (park.prj for park.wkt) or, for WKT, in an EWKT prefix "SRID=32633;".
// Throws UnreadableRegionFile when the file cannot be opened or read, and
// SetupError for a region that cannot be used.
LoadedRegion read_region(const std::string& path, RegionFileFormat format, const FeatureChoice& choice,
                         bool constrained);

}  // namespace polycover
