/*
 * Writes the best placement of the runs as a GeoJSON and an SVG file. The result files' map first
 * converts the centres and the radius, and both outputs share the converted values; a failed write
 * of one does not stop the other.
 */
#include "app/result_maps.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "regionio/farthest_points.h"
#include "regionio/placement_geojson.h"
#include "regionio/placement_svg.h"

namespace polycover {

namespace {

void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes what is still buffered, so the test below catches a late write error as well
    // as a failed open.
    out.close();
    if (!out) std::cerr << "polycover: cannot write " << path << "\n";
}

}  // namespace

void write_result_maps(const ResultFiles& files, const Region& file_region, const Region& plane_region,
                       const RunStatistics& stats, const std::string& region_properties, const std::string& unit) {
    if (!stats.R_best) return;
    const CoordinateMap& map = files.map();
    std::vector<Point> centres;
    for (const Point& p : stats.points_best) centres.push_back(map.to_plane(p));
    const double radius = map.length_to_file(*stats.R_best);
    // Seven centres give 7.geojson and 7.svg in the region's directory.
    const std::string stem = files.region_directory() + "/" + std::to_string(centres.size());
    write_text(stem + ".geojson", placement_geojson(file_region, centres, radius, map.unproject, region_properties));
    write_text(stem + ".svg",
               placement_svg(plane_region, centres, radius, farthest_points(plane_region, centres).points, unit));
}

}  // namespace polycover
