#include "app/run_loop.h"

#include <chrono>
#include <iostream>

#include "problem/clock.h"
#include "problem/results.h"
#include "problem/state.h"

namespace polycover {

RunStatistics run_loop(int n, int runs, const RunSolver& solve) {
    RunStatistics stats;
    for (int run = 0; run < runs; ++run) {
        std::cout << "RUN " << run << std::endl;
        R = 0;
        TIME_START = std::chrono::steady_clock::now();
        std::vector<Point> points = solve(n, run);
        TIME = print_time();
        log(n, run, R, TIME);
        stats.R_list.push_back(R);
        stats.R_avg += R;
        // A later run must beat the best by more than rounding noise to take its place.
        if (R < stats.R_best - 1e-8) {
            stats.R_best = R;
            stats.points_best = std::move(points);
        }
        if (R > stats.R_worst) stats.R_worst = R;
        stats.Time_avg += TIME;
    }
    stats.R_avg /= runs;
    stats.Time_avg /= runs;
    stats.sigma = deviation(stats.R_list, runs);
    output_details(stats.points_best, stats.R_best);
    output_summary(n, stats.R_best, stats.R_avg, stats.R_worst, stats.sigma, stats.Time_avg);
    return stats;
}

}  // namespace polycover
