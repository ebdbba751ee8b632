#pragma once

#include <optional>
#include <string>

#include "polycover/polycover.h"

namespace polycover {

// How the user picks and declares the region of a file: the options the
// program and verify share.
struct RegionChoice {
    // Which member of a GeoJSON collection (from 0) or feature of a layer
    // (by its id) is the region; or, with all_features ("--feature all"),
    // every polygon of them as its parts.
    std::optional<int> feature;
    bool all_features = false;
    // The layer of a layered source, and an attribute filter on its features.
    std::string layer;
    std::string where;
    // The CRS of the coordinates, overriding the file's.
    std::string crs;
    // Coordinates as the user declares them: --planar or --geographic; by
    // default GeoJSON is longitude/latitude and the other formats planar.
    bool planar = false;
    bool geographic = false;
};

// How the library reads the chosen region: --planar and --geographic
// override what the file declares.
RegionReadOptions region_reading(const RegionChoice& choice);

}  // namespace polycover
