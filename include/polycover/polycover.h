#pragma once

// The solver as a library: cover a polygonal region with n equal circles of
// the least radius it can find. This header is the whole public interface;
// it needs only the standard library.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace polycover {

struct Coordinate {
    double x = 0.0;
    double y = 0.0;
};

// A closed ring of vertices; the closing vertex need not repeat the first.
using Ring = std::vector<Coordinate>;

// The region to cover: one outer border and the holes inside it.
struct RegionRings {
    Ring border;
    std::vector<Ring> holes;
};

// Reads a region file ('C' records for the border, one 'H' record per hole).
// Throws std::runtime_error naming the file when it cannot be read or its
// border encloses no area.
RegionRings read_region(const std::string& path);

// How to solve. validate() checks every field; cover() calls it.
struct CoverOptions {
    int n = 0;  // circles, at least 1
    // Every centre must lie in the region.
    bool constrained = false;
    // Independent runs from their own seeds; the best one is the result.
    int runs = 10;
    // Runs at the same time; empty: the cores the process may use, at most one per run.
    std::optional<int> jobs;
    // Seconds after which a run starts no new search cycle.
    double time_limit_seconds = 10.0;
    // Wall-clock budget of the whole call, after which every run closes.
    std::optional<double> total_time_seconds;
    // Search cycles per run; empty: as many as the time limit allows.
    std::optional<long long> cycles;
    // Start value of the runs' seeds; empty: taken from the clock.
    std::optional<std::uint64_t> seed;
    // Where the command-line program's result files go; empty: no files.
    std::string results_dir;
};

// Throws std::invalid_argument whose message starts with the field's name
// ("n: ...", "runs: ...") for the first field out of range.
void validate(const CoverOptions& options);

// What one run gave.
struct RunResult {
    int run = 0;
    std::uint64_t seed = 0;  // start value to replay the run from
    double radius = 0.0;
    double seconds = 0.0;
    long long cycles = 0;
    int improvements = 0;
};

struct CoverResult {
    // The best run's centres and radius; no centres and an infinite radius
    // when the call was stopped before any run ended.
    std::vector<Coordinate> centres;
    double radius = 0.0;
    // Every performed run, in run order.
    std::vector<RunResult> runs;
    double mean_radius = 0.0;
    double worst_radius = 0.0;
    double radius_deviation = 0.0;  // population standard deviation
    double mean_run_seconds = 0.0;
    double seconds = 0.0;  // wall time of the whole call
    std::uint64_t seed = 0;
    // Stopped by the progress callback or the stop source.
    bool interrupted = false;
    // Stopped because total_time_seconds ran out.
    bool budget_spent = false;
};

struct Progress {
    enum class Kind {
        Improvement,  // a run found a better covering
        RunFinished,  // a run ended with `radius`
    };
    Kind kind = Kind::Improvement;
    int run = 0;
    double radius = 0.0;
    double seconds = 0.0;  // since the run started
};

// Hears of progress from the search's threads, one call at a time; returns
// false to ask the search to stop (every run then closes with its best so
// far and no further run starts).
using ProgressCallback = std::function<bool(const Progress&)>;

// Lets any thread ask a running cover() to stop, as the callback can.
class StopSource {
public:
    void request_stop() noexcept { mRequested.store(true); }
    bool stop_requested() const noexcept { return mRequested.load(); }

private:
    std::atomic<bool> mRequested{false};
};

// Solves. Throws std::invalid_argument for bad options or a region whose
// border has fewer than three vertices, a coordinate that is not finite or
// no area, and std::runtime_error when results_dir cannot be written.
// Several calls may run at the same time in different threads.
CoverResult cover(const RegionRings& region, const CoverOptions& options, const ProgressCallback& progress = {},
                  const StopSource* stop = nullptr);

struct Verification {
    // The smallest radius at which circles about the centres cover the
    // region, certified independently of the solver (never below the truth).
    double covering_radius = 0.0;
    // covering_radius is at most the given radius, up to 1e-12 relative, and
    // under the constraint every centre is in the region.
    bool covers = false;
};

Verification verify(const RegionRings& region, const std::vector<Coordinate>& centres, double radius,
                    bool constrained = false);

}  // namespace polycover
