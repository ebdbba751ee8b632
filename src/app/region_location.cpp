/*
 * Resolves a region argument to path, format and result name, using one test for what counts as a
 * path.
 */
#include "app/region_location.h"

#include <filesystem>

namespace polycover {

bool names_region_file(const std::string& region) {
    return region.find('/') != std::string::npos || region_file_format(region).has_value();
}

RegionLocation locate_region(const std::string& region, const std::string& data_dir) {
    if (!names_region_file(region)) return {data_dir + "/" + region + ".txt", RegionFileFormat::Tagged, region};
    // A path such as maps/island, without a known extension, falls back to Tagged and is named
    // island.
    return {region, region_file_format(region).value_or(RegionFileFormat::Tagged),
            std::filesystem::path(region).stem().string()};
}

}  // namespace polycover
