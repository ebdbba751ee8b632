/*
 * Picks a region file's format from the path's extension alone, without opening the file.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "polycover/polycover.h"

namespace polycover {

std::optional<RegionFileFormat> region_file_format(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".txt") return RegionFileFormat::Tagged;
    if (extension == ".wkt") return RegionFileFormat::Wkt;
    if (extension == ".geojson" || extension == ".json") return RegionFileFormat::GeoJson;
    // The extension includes its dot: "park.shp" gives ".shp" and goes to Ogr, while "park." gives
    // "." and "park" gives "", both without a format.
    if (extension.size() > 1) return RegionFileFormat::Ogr;
    return std::nullopt;
}

}  // namespace polycover
