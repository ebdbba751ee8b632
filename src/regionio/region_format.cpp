/*
 * Chooses the format from the last extension of the path alone, without opening the file.
 */
#include "regionio/region_format.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace polycover {

std::optional<RegionFormat> format_of(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // tolower is undefined for negative values, so each character is passed as unsigned char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".txt") return RegionFormat::Tagged;
    if (extension == ".wkt") return RegionFormat::Wkt;
    if (extension == ".geojson" || extension == ".json") return RegionFormat::GeoJson;
    return std::nullopt;
}

}  // namespace polycover
