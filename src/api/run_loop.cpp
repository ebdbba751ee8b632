#include "api/run_loop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace polycover {

namespace {

// Lets the runs of parallel threads share one listener: each call reaches it
// whole, one after another.
class SharedEvents final : public RunEvents {
public:
    explicit SharedEvents(RunEvents& target) : target_(target) {}

    void run_started(int run, std::uint64_t seed) override {
        const std::lock_guard lock(mutex_);
        target_.run_started(run, seed);
    }
    void search_event(int run, RunPhase phase, const SearchEvent& event) override {
        const std::lock_guard lock(mutex_);
        target_.search_event(run, phase, event);
    }
    void improvement(int run, RunPhase phase, double radius, double seconds) override {
        const std::lock_guard lock(mutex_);
        target_.improvement(run, phase, radius, seconds);
    }
    void run_finished(const RunRecord& record) override {
        const std::lock_guard lock(mutex_);
        target_.run_finished(record);
    }

private:
    RunEvents& target_;
    std::mutex mutex_;
};

// One run's search reporter: its events go to the listener under the run's
// number and phase, the search's own only when they are wanted.
class RunReporter final : public Reporter {
public:
    RunReporter(RunEvents& target, int run, bool search_events)
        : target_(target), run_(run), search_events_(search_events) {}

    void report(const SearchEvent& event) override {
        if (search_events_) target_.search_event(run_, phase_, event);
    }
    void phase(RunPhase phase) override { phase_ = phase; }
    void improvement(int run, double radius, double seconds) override {
        target_.improvement(run, phase_, radius, seconds);
    }

private:
    RunEvents& target_;
    int run_;
    bool search_events_;
    RunPhase phase_ = RunPhase::Start;
};

struct RunOutcome {
    RunRecord record;
    std::vector<Point> centres;
};

RunOutcome perform_run(const Region& region, const RunSettings& settings, const ResultFiles* files, RunEvents& shared,
                       const RunSolver& solve, const StopRequest* stop, int run) {
    RunReporter reporter(shared, run, !settings.quiet);
    RunRecord record;
    record.run = run;
    record.seed = run_start_value(settings.seed, run);
    shared.run_started(run, record.seed);

    SeedSequence seeds(record.seed);
    RunContext context{.run = run,
                       .start = std::chrono::steady_clock::now(),
                       .time_limit_ms = settings.time_limit_ms,
                       .max_cycles = settings.max_cycles,
                       .seeds = seeds,
                       .files = files,
                       .frame = settings.frame,
                       .reporter = reporter,
                       .stop = stop,
                       .sites = &settings.sites,
                       .threads = settings.threads_per_run};
    Covering result = solve(region, context, settings.n);
    reporter.phase(RunPhase::Close);
    record.seconds = context.report_time();
    record.radius = result.radius;
    record.progress = std::move(context.progress);
    if (files != nullptr) files->log(settings.n, run, record.radius, record.seconds);
    shared.run_finished(record);
    return {std::move(record), std::move(result.centres)};
}

// A later run replaces the best only when it is smaller by more than this
// share of it.
constexpr double kReplaceMargin = 1e-8;

}  // namespace

double deviation(const std::vector<double>& a, int n) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += a[i];
    const double mean = sum / n;
    double squares = 0.0;
    for (int i = 0; i < n; ++i) squares += (a[i] - mean) * (a[i] - mean);
    return std::sqrt(squares / n);
}

RunStatistics run_loop(const Region& region, const RunSettings& settings, const ResultFiles* files, RunEvents& events,
                       const RunSolver& solve, const StopRequest* stop) {
    const int n = settings.n;
    // Grown as runs end, not sized by the runs asked for: a start of 2^31 - 1
    // runs under a budget performs only the few it has time for.
    std::vector<std::optional<RunOutcome>> outcomes;
    std::mutex outcomes_mutex;
    SharedEvents shared(events);
    std::atomic<int> next_run{0};
    // Runs are taken in order; a run not begun when the stop comes is left out.
    // A run that runs out of memory ends the start: no further run begins,
    // and the failure reaches the caller once the other threads are done.
    std::exception_ptr memory_failure;
    std::mutex failure_mutex;
    std::atomic<bool> failed{false};
    const auto work = [&] {
        for (int run = next_run++; run < settings.runs; run = next_run++) {
            if ((stop != nullptr && stop->requested()) || failed) return;
            try {
                RunOutcome outcome = perform_run(region, settings, files, shared, solve, stop, run);
                const std::lock_guard lock(outcomes_mutex);
                const auto slot = static_cast<std::size_t>(run);
                if (outcomes.size() <= slot) outcomes.resize(slot + 1);
                outcomes[slot] = std::move(outcome);
            } catch (const std::bad_alloc&) {
                const std::lock_guard lock(failure_mutex);
                if (!memory_failure) memory_failure = std::current_exception();
                failed = true;
                return;
            }
        }
    };
    if (settings.jobs <= 1) {
        work();
    } else {
        std::vector<std::jthread> workers;
        for (int job = 0; job < settings.jobs && job < settings.runs; ++job) workers.emplace_back(work);
    }

    if (memory_failure) std::rethrow_exception(memory_failure);

    RunStatistics stats;
    stats.n = n;
    std::vector<double> covering_radii;
    for (std::optional<RunOutcome>& outcome : outcomes) {
        if (!outcome) continue;
        const double radius = outcome->record.radius;
        stats.radii.push_back(radius);
        stats.mean_seconds += outcome->record.seconds;
        if (std::isfinite(radius)) {
            covering_radii.push_back(radius);
            // A later run must beat the best by more than rounding noise to
            // take its place; the noise grows with the radius.
            if (!stats.best_radius || radius < *stats.best_radius - kReplaceMargin * *stats.best_radius) {
                stats.best_radius = radius;
                stats.best_centres = std::move(outcome->centres);
            }
        }
        stats.records.push_back(std::move(outcome->record));
    }
    const int performed = static_cast<int>(stats.records.size());
    if (performed == 0) return stats;
    stats.mean_seconds /= performed;
    // A run stopped before its first covering has no radius to count.
    const int covering = static_cast<int>(covering_radii.size());
    if (covering == 0) return stats;
    for (double radius : covering_radii) {
        stats.mean_radius += radius;
        stats.worst_radius = std::max(stats.worst_radius, radius);
    }
    stats.mean_radius /= covering;
    stats.radius_deviation = deviation(covering_radii, covering);
    return stats;
}

}  // namespace polycover
