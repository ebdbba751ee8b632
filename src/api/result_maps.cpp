#include "api/result_maps.h"

#include <string>

#include "api/geographic_report.h"
#include "regionio/farthest_points.h"
#include "regionio/placement_geojson.h"
#include "regionio/placement_svg.h"

namespace polycover {

void write_result_maps(const ResultFiles& files, const PreparedRegion& region, const RunStatistics& stats) {
    if (!stats.best_radius) return;
    const CoordinateMap& map = files.map();
    std::vector<Point> centres;
    for (const Point& p : stats.best_centres) centres.push_back(map.to_plane(p));
    const double radius = map.length_to_file(*stats.best_radius);
    std::string properties;
    std::string unit;
    if (const GeographicFrame* geographic = region.geographic()) {
        properties = projection_error_properties(*geographic, projection_error(*geographic, radius));
        unit = " m";
    }
    const std::string stem = std::to_string(centres.size());
    files.write_region_file(stem + ".geojson",
                            placement_geojson(region.file_region(), centres, radius, map.unproject, properties));
    const Region& plane = region.plane();
    files.write_region_file(stem + ".svg",
                            placement_svg(plane, centres, radius, farthest_points(plane, centres).points, unit));
}

}  // namespace polycover
