#include "app/region_location.h"

#include <filesystem>

namespace polycover {

bool names_region_file(const std::string& region) {
    const std::optional<RegionFileFormat> format = region_file_format(region);
    // A region name may hold a dot: only an existing file makes it a path of
    // a layered format.
    return region.find('/') != std::string::npos ||
           (format && (*format != RegionFileFormat::Ogr || std::filesystem::exists(region)));
}

RegionLocation locate_region(const std::string& region, const std::string& data_dir) {
    if (!names_region_file(region)) return {data_dir + "/" + region + ".txt", RegionFileFormat::Tagged, region};
    return {region, region_file_format(region).value_or(RegionFileFormat::Tagged),
            std::filesystem::path(region).stem().string()};
}

}  // namespace polycover
