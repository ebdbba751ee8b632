#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "output/result_files.h"
#include "problem/file_frame.h"
#include "problem/region.h"
#include "problem/reporter.h"
#include "problem/run_context.h"
#include "problem/site_rules.h"
#include "problem/stop_request.h"
#include "search/search_context.h"

namespace polycover {

// One run of a solver on a region: its best placement of n centres and the
// radius at which it covers.
using RunSolver = std::function<Covering(const Region& region, RunContext& run, int n)>;

// What every run of one program start shares.
struct RunSettings {
    int n = 0;
    int runs = 10;
    // Runs performed at the same time, each in a thread of its own.
    int jobs = 1;
    // The threads each run may share its own work among.
    int threads_per_run = 1;
    double time_limit_ms = kDefaultTimeLimitMs;
    std::optional<long long> max_cycles;
    // Run k draws from SeedSequence(run_start_value(seed, k)), whatever the
    // order in which the runs are performed.
    std::uint64_t seed = 0;
    // Only the run loop's own events reach the listener, not the search's.
    bool quiet = false;
    // The coordinates of the runs' results.
    FileFrame frame;
    // The fixed sites, in solver coordinates, and the spacing of every run;
    // n counts the new centres.
    SiteRules sites;
};

// What one performed run gave.
struct RunRecord {
    int run = 0;
    std::uint64_t seed = 0;  // start value of the run's seed sequence
    double radius = 0.0;
    double seconds = 0.0;
    RunProgress progress;
};

// Hears what the runs of run_loop do, one call at a time, a run's calls in
// the order they happen.
class RunEvents {
public:
    virtual ~RunEvents() = default;
    virtual void run_started(int run, std::uint64_t seed) = 0;
    // What the run's search reports, in the phase the run is in.
    virtual void search_event(int run, RunPhase phase, const SearchEvent& event) = 0;
    virtual void improvement(int run, RunPhase phase, double radius, double seconds) = 0;
    virtual void run_finished(const RunRecord& record) = 0;
};

// What the runs of one program start add up to.
struct RunStatistics {
    int n = 0;                          // circles of every run
    std::vector<Point> best_centres;    // placement of the best run
    std::optional<double> best_radius;  // first run to reach the least finite radius (relative margin 1e-8)
    // Over the runs that ended with a covering (a finite radius); 0 without one.
    double mean_radius = 0.0;        // mean radius
    double worst_radius = 0.0;       // largest radius
    double radius_deviation = 0.0;   // population standard deviation of the radii
    double mean_seconds = 0.0;       // mean run duration in seconds, over every performed run
    std::vector<double> radii;       // radius of each performed run, in run order
    std::vector<RunRecord> records;  // each performed run, in run order
};

// Population standard deviation of the first n entries of a.
double deviation(const std::vector<double>& a, int n);

// Performs the runs of `solve`, at most settings.jobs at once, each with a
// fresh clock and its own seed sequence, telling `events` of each. With
// `files` (null: no file is written) logs each run's time and radius; the
// statistics are taken from the runs in run order, so that they do not
// depend on the scheduling (write_result_maps puts them in the files). Once
// `stop` is requested the running runs close early and no further run
// starts; the statistics cover the runs performed (none, or none with a
// covering: then no best file and no summary are written). A run that runs out of
// memory ends the start: no further run begins, and std::bad_alloc reaches
// the caller after the other runs end.
RunStatistics run_loop(const Region& region, const RunSettings& settings, const ResultFiles* files, RunEvents& events,
                       const RunSolver& solve, const StopRequest* stop = nullptr);

}  // namespace polycover
