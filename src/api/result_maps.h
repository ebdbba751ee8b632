#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "api/prepared_region.h"
#include "api/run_loop.h"
#include "output/result_files.h"
#include "polycover/polycover.h"
#include "regionio/placement_map.h"

namespace polycover {

// After the runs, what they add up to: the best placement of `stats` as
// N.txt with its maps beside it (N.geojson in WGS 84, N.svg in the solving
// plane, N.html, and with options.output_format the same in that vector
// format and the file's CRS), replaced as one set; then the summary line,
// only when the set was written, so that it never names a radius no file
// holds. A map that cannot be made (a CRS or a format GDAL refuses) is
// reported and counted as a file that cannot be written, and the set goes
// on without it. When no run found a radius only the summary; nothing
// without runs. The maps take the region's name, CRS, attributes and flag
// from `options`; the first `fixed_centres` centres were given, not placed.
// What the maps say of a placement of `radius` (in the file's units) in
// `region`, taken from `options`. Throws SetupError for a CRS PROJ cannot
// read.
PlacementFacts placement_facts(const PreparedRegion& region, const CoverOptions& options, double radius, int fixed);
// The maps' geometry of centres in `region`'s solving plane, without facts.
PlacementMap placement_map(const PreparedRegion& region, std::vector<Point> plane_centres, double radius);

void write_result_maps(const ResultFiles& files, const PreparedRegion& region, const RunStatistics& stats,
                       const CoverOptions& options, int fixed_centres = 0);

// Maps (and the placement in another vector format) are made for at most
// this many circles: those of 10^5 circles take seconds past any budget and
// show nothing an eye can tell apart (at 10^6 the GeoJSON alone is 3.5 GB).
// Above it N.txt is written alone, and maps_left_out says so.
constexpr std::size_t kMostMappedCircles = 10000;
std::optional<std::string> maps_left_out(std::size_t n);

}  // namespace polycover
