#pragma once

#include "api/prepared_region.h"
#include "api/run_loop.h"
#include "output/result_files.h"

namespace polycover {

// After the runs, what they add up to: the best placement of `stats` as
// N.txt with its maps beside it, N.geojson (in the file's coordinates) and
// N.svg (in the region's plane), replaced as one set (for a geographic
// region the GeoJSON carries the largest distance error of the radius); then
// the summary line, only when the set was written, so that it never names a
// radius no file holds. When no run found a radius only the summary;
// nothing without runs. A file that cannot be written is reported and
// counted as the result files are, and the call goes on.
void write_result_maps(const ResultFiles& files, const PreparedRegion& region, const RunStatistics& stats);

}  // namespace polycover
