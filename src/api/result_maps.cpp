#include "api/result_maps.h"

#include <string>
#include <vector>

#include "api/geographic_report.h"
#include "regionio/farthest_points.h"
#include "regionio/placement_geojson.h"
#include "regionio/placement_svg.h"

namespace polycover {

namespace {

// N.geojson and N.svg of the best placement of `stats`.
std::vector<FileText> maps_of_best(const ResultFiles& files, const PreparedRegion& region, const RunStatistics& stats) {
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
    const Region& plane = region.plane();
    return {
        {stem + ".geojson", placement_geojson(region.file_region(), centres, radius, map.unproject, properties)},
        {stem + ".svg", placement_svg(plane, centres, radius, farthest_points(plane, centres).points, unit)},
    };
}

}  // namespace

void write_result_maps(const ResultFiles& files, const PreparedRegion& region, const RunStatistics& stats) {
    // Without a covering there is no best and no summary: inf or nan in the
    // summary would read as a result.
    if (stats.records.empty() || !stats.best_radius) return;
    // A summary whose best radius no file holds would contradict the files.
    if (!files.write_best(stats.best_centres, *stats.best_radius, maps_of_best(files, region, stats))) return;
    files.append_summary(stats.n, *stats.best_radius, stats.mean_radius, stats.worst_radius, stats.radius_deviation,
                         stats.mean_seconds);
}

}  // namespace polycover
