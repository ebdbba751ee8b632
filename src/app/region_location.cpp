#include "app/region_location.h"

#include <filesystem>

namespace polycover {

bool names_region_file(const std::string& region) {
    return region.find('/') != std::string::npos || region_file_format(region).has_value();
}

RegionLocation locate_region(const std::string& region, const std::string& data_dir) {
    const std::string data_file = data_dir + "/" + region + ".txt";
    // A region name may hold a dot: the data directory's region of that name
    // is meant when no file of the name is here.
    const bool data_name = !names_region_file(region) ||
                           (region.find('/') == std::string::npos &&
                            region_file_format(region) == RegionFileFormat::Ogr && !std::filesystem::exists(region) &&
                            std::filesystem::exists(data_file));
    if (data_name) return {data_file, RegionFileFormat::Tagged, region};
    return {region, region_file_format(region).value_or(RegionFileFormat::Tagged),
            std::filesystem::path(region).stem().string()};
}

}  // namespace polycover
