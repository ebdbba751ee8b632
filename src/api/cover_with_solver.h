#pragma once

#include "api/run_loop.h"
#include "polycover/polycover.h"

namespace polycover {

// cover() with the runs performed by `solve` instead of the search, so that
// tests can see what reaches a run and script what it gives.
CoverResult cover_with_solver(const RegionRings& region, const CoverOptions& options, const ProgressCallback& progress,
                              const StopSource* stop, const RunSolver& solve);

}  // namespace polycover
