#pragma once

#include <string>

#include "app/run_loop.h"
#include "problem/region.h"
#include "problem/results.h"

namespace polycover {

// Beside the best-placement file N.txt: N.geojson and N.svg of the best
// placement of `stats` over `file_region`, seen in `plane_region`, the plane
// of the files' map (the file's own coordinates, or the projection of a
// geographic region). The GeoJSON is in the file's coordinates and carries
// `region_properties` on the region; the SVG shows the plane, its lengths
// followed by `unit`. Nothing when
// no run found a radius. A file that cannot be written is reported on
// stderr and the program goes on.
void write_result_maps(const ResultFiles& files, const Region& file_region, const Region& plane_region,
                       const RunStatistics& stats, const std::string& region_properties = "",
                       const std::string& unit = "");

}  // namespace polycover
