#pragma once

#include "api/prepared_region.h"
#include "api/run_loop.h"
#include "output/result_files.h"

namespace polycover {

// After the runs, beside the best-placement file N.txt: N.geojson (in the
// file's coordinates) and N.svg (in the region's plane) of the best
// placement of `stats`; for a geographic region the GeoJSON carries the
// largest distance error of the radius. Nothing when no run found a radius.
// A file that cannot be written is reported and counted as the result files
// are, and the call goes on.
void write_result_maps(const ResultFiles& files, const PreparedRegion& region, const RunStatistics& stats);

}  // namespace polycover
