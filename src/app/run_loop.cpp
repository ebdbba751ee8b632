/*
 * Calls the solver once per run, feeding each radius and time into the log and the totals, then
 * turns the totals into means and writes the best placement and the summary.
 */
#include "app/run_loop.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

namespace polycover {

namespace {
// Relative to the best radius: with a best of 2, a later run must fall below 2 - 2e-8 to replace
// it.
constexpr double kReplaceMargin = 1e-8;
}  // namespace

RunStatistics run_loop(const Region& region, const RunSettings& settings, SeedSequence& seeds, const ResultFiles& files,
                       Reporter& reporter, const RunSolver& solve) {
    const int n = settings.n;
    const int runs = settings.runs;
    RunStatistics stats;
    for (int run = 0; run < runs; ++run) {
        reporter.line("RUN " + std::to_string(run));
        RunContext context{
            run, std::chrono::steady_clock::now(), settings.time_limit_ms, settings.max_cycles, seeds, files, reporter};
        Covering result = solve(region, context, n);
        // Read before the logging below, so writing the log does not count in the run's time.
        const double time = context.report_time();
        const double radius = result.radius;
        files.log(n, run, radius, time);
        stats.R_list.push_back(radius);
        // An infinite radius still enters the list, the mean and the worst value, though it can
        // never become the best.
        stats.R_avg += radius;
        // A later run must beat the best by more than rounding noise to take
        // its place; the noise grows with the radius.
        if (std::isfinite(radius) && (!stats.R_best || radius < *stats.R_best - kReplaceMargin * *stats.R_best)) {
            stats.R_best = radius;
            stats.points_best = std::move(result.centres);
        }
        if (radius > stats.R_worst) stats.R_worst = radius;
        stats.Time_avg += time;
    }
    stats.R_avg /= runs;
    stats.Time_avg /= runs;
    stats.sigma = deviation(stats.R_list, runs);
    if (stats.R_best) files.write_best(stats.points_best, *stats.R_best);
    // When no run had a finite radius, the summary gets infinity as its best.
    files.append_summary(n, stats.R_best.value_or(std::numeric_limits<double>::infinity()), stats.R_avg, stats.R_worst,
                         stats.sigma, stats.Time_avg);
    return stats;
}

}  // namespace polycover
