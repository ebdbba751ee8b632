#pragma once

#include <utility>

#include "api/cover_with_solver.h"
#include "app/program.h"

namespace polycover {

// The library's cover() with `solve` in place of the search, for the program.
inline CoverCall scripted_cover(RunSolver solve) {
    return [solve = std::move(solve)](const RegionRings& region, const CoverOptions& options,
                                      const ProgressCallback& progress, const StopSource* stop) {
        return cover_with_solver(region, options, progress, stop, solve);
    };
}

}  // namespace polycover
