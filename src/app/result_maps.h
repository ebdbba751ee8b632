#pragma once

#include "app/run_loop.h"
#include "problem/region.h"
#include "problem/results.h"

namespace polycover {

// Beside the best-placement file N.txt: N.geojson and N.svg of the best
// placement of `stats`, over `file_region` (the region as the file has it),
// in the file's coordinates. Nothing when no run found a radius. A file that
// cannot be written is reported on stderr and the program goes on.
void write_result_maps(const ResultFiles& files, const Region& file_region, const RunStatistics& stats);

}  // namespace polycover
