#include "app/region_location.h"

#include <filesystem>

#include "problem/region.h"

namespace polycover {

bool names_region_file(const std::string& region) {
    return region.find('/') != std::string::npos || format_of(region).has_value();
}

RegionLocation locate_region(const std::string& region, const std::string& data_dir) {
    if (!names_region_file(region)) return {region_file_path(data_dir, region), RegionFormat::Tagged, region};
    return {region, format_of(region).value_or(RegionFormat::Tagged), std::filesystem::path(region).stem().string()};
}

}  // namespace polycover
