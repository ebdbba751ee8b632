#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "geometry/point.h"
#include "problem/random.h"
#include "problem/region.h"
#include "problem/reporter.h"
#include "problem/results.h"
#include "problem/run_context.h"
#include "search/search_context.h"

namespace polycover {

// One run of a solver on a region: its best placement of n centres and the
// radius at which it covers.
using RunSolver = std::function<Covering(const Region& region, RunContext& run, int n)>;

// What every run of one program start shares.
struct RunSettings {
    int n = 0;
    int runs = 10;
    double time_limit_ms = kDefaultTimeLimitMs;
    std::optional<long long> max_cycles;
};

// What the runs of one program start add up to.
struct RunStatistics {
    std::vector<Point> points_best;  // placement of the best run
    std::optional<double> R_best;    // first run to reach the least finite radius (relative margin 1e-8)
    double R_avg = 0.0;              // mean radius
    double R_worst = 0.0;            // largest radius
    double sigma = 0.0;              // population standard deviation of the radii
    double Time_avg = 0.0;           // mean run duration in seconds
    std::vector<double> R_list;      // radius of each run, in run order
};

// Performs the runs of `solve` one after another, each with a fresh clock and
// announced by "RUN <k>"; reports and logs each run's time and radius, then
// writes the best placement (when some run found a finite radius) and the
// summary line.
RunStatistics run_loop(const Region& region, const RunSettings& settings, SeedSequence& seeds, const ResultFiles& files,
                       Reporter& reporter, const RunSolver& solve);

}  // namespace polycover
