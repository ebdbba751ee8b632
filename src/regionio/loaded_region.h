#pragma once

#include <string>
#include <utility>

#include "problem/region.h"

namespace polycover {

// A region as read from its file, with what the file says about it.
struct LoadedRegion {
    explicit LoadedRegion(Region read) : region(std::move(read)) {}

    Region region;
    // The CRS the file declares, as PROJ reads it ("EPSG:32633", WKT); empty:
    // none.
    std::string crs;
    // The feature's own attributes, as a JSON object.
    std::string properties = "{}";
};

}  // namespace polycover
