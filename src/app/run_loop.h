#pragma once

#include <functional>
#include <vector>

#include "geometry/point.h"

namespace polycover {

// One run of a solver: returns its best placement of n centres and leaves
// its radius in R.
using RunSolver = std::function<std::vector<Point>(int n, int run)>;

// What the runs of one program start add up to.
struct RunStatistics {
    std::vector<Point> points_best;  // placement of the best run
    double R_best = 100000000.0;     // first run to reach the least radius (1e-8 margin)
    double R_avg = 0.0;              // mean radius
    double R_worst = 0.0;            // largest radius
    double sigma = 0.0;              // population standard deviation of the radii
    double Time_avg = 0.0;           // mean run duration in seconds
    std::vector<double> R_list;      // radius of each run, in run order
};

// Performs `runs` runs of `solve`, each after resetting R and TIME_START and
// announced by "RUN <k>" on stdout; prints and logs each run's time and
// radius, then writes the best placement and the summary line.
RunStatistics run_loop(int n, int runs, const RunSolver& solve);

}  // namespace polycover
