#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "geometry/point.h"

namespace polycover {

// The phases one run is built from; ALGORITHM uses the real ones.
struct SchedulePhases {
    // First placement and radius of the run (the radius need not cover).
    std::function<std::pair<std::vector<Point>, double>(int n)> initial;
    // A random placement of n centres in the region.
    std::function<std::vector<Point>(int n)> random_start;
    // Placement -> (placement, radius at which it covers).
    std::function<std::pair<std::vector<Point>, double>(std::vector<Point>)> polish;
    // Looks for a covering at or below R, lowering R on success: (placement, flag 1 on success).
    std::function<std::pair<std::vector<Point>, int>(const std::vector<Point>&)> hop;
    // Given a covering at R, lowers R as far as it can and returns the matching placement.
    std::function<std::vector<Point>(std::vector<Point>)> reduce;
};

// One run under `phases`: an initial solution, then search cycles from random
// placements until time_out() or MAX_CYCLES cycles, then the run file's final
// name. Every improvement is logged and written to the run file at once; the
// placement and radius written, the returned placement and R always agree,
// and the radius written is the one at which that placement really covers
// the region (centres in the region under CONSTRAINT). A phase result that
// is not finite, does not cover, or does not improve is dropped. Needs n >= 1
// (n < 1 returns an empty placement and writes nothing).
std::vector<Point> run_schedule(int n, int run, const SchedulePhases& phases);

// One run of the solver: returns the run's best placement of n centres and
// leaves the radius at which it covers the region in R. The run loop resets R
// and TIME_START before each call. A single circle gets the covering circle
// of the whole region, which no search can improve.
std::vector<Point> ALGORITHM(int n, int run);

}  // namespace polycover
