#pragma once

#include <optional>
#include <string>

namespace polycover {

// How a region file is written.
enum class RegionFormat {
    Tagged,   // the solver's own records: ".txt"
    Wkt,      // well-known text: ".wkt"
    GeoJson,  // GeoJSON: ".geojson" or ".json"
};

// The format the file name's extension names (case-insensitive); nothing
// for any other extension.
std::optional<RegionFormat> format_of(const std::string& path);

}  // namespace polycover
