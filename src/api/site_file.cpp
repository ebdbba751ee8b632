#include <stdexcept>
#include <string>
#include <vector>

#include "certify/placement_file.h"
#include "polycover/polycover.h"
#include "regionio/region_file.h"
#include "regionio/site_reader.h"

namespace polycover {

std::vector<Coordinate> read_sites(const std::string& path) {
    const std::optional<RegionFileFormat> format = region_file_format(path);
    std::vector<Coordinate> sites;
    if (format == RegionFileFormat::Wkt || format == RegionFileFormat::GeoJson) {
        for (const Point& p : read_point_sites(read_whole_file(path, "site file"), *format, path)) {
            sites.push_back({p.x, p.y});
        }
        return sites;
    }
    // Any other file is a placement, such as the best file of an earlier start.
    for (const Coordinate& c : read_placement(path).centres) sites.push_back(c);
    return sites;
}

}  // namespace polycover
