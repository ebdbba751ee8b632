#pragma once

#include "app/prepared_region.h"
#include "api/run_loop.h"
#include "problem/reporter.h"
#include "problem/results.h"

namespace polycover {

// After the runs, beside the best-placement file N.txt: N.geojson (in the
// file's coordinates) and N.svg (in the region's plane) of the best
// placement of `stats`; for a geographic region, first the largest distance
// error of the radius, on `console` and in the GeoJSON. Nothing when no run
// found a radius. A file that cannot be written is reported on stderr and
// the program goes on.
void write_result_maps(const ResultFiles& files, const PreparedRegion& region, const RunStatistics& stats,
                       Reporter& console);

}  // namespace polycover
