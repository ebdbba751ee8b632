#pragma once

#include <optional>
#include <string>

#include "output/clock.h"
#include "output/result_files.h"
#include "problem/file_frame.h"
#include "problem/random.h"
#include "problem/reporter.h"
#include "problem/site_rules.h"
#include "problem/stop_request.h"

namespace polycover {

// Budget of one run in milliseconds, and the default point after which a run
// starts no new search cycle: a minute before the budget ends.
constexpr double kRunBudgetMs = 3600000.0;
constexpr double kDefaultTimeLimitMs = kRunBudgetMs - 60000.0;

// What a run reports back besides its covering: how far it got and under
// which name its run file ended (empty when it has none).
struct RunProgress {
    long long cycles = 0;
    int improvements = 0;
    std::string final_file;
};

// What one run needs besides the region: its number, clock and limits, the
// source of its random seeds, where its files go (null: nowhere, the run
// writes nothing), the coordinates its results are given in, who hears about
// its progress and the start's stop request (null: none). Made by the run
// loop for every run.
struct RunContext {
    int run = 0;
    SteadyTime start{};
    // Elapsed milliseconds after which the run starts no new search cycle.
    double time_limit_ms = kDefaultTimeLimitMs;
    // Upper bound on search cycles; empty means unbounded.
    std::optional<long long> max_cycles = std::nullopt;
    SeedSequence& seeds;
    const ResultFiles* files = nullptr;
    FileFrame frame{};
    Reporter& reporter;
    const StopRequest* stop = nullptr;
    // The fixed sites and spacing of the start (null: none).
    const SiteRules* sites = nullptr;
    RunProgress progress{};
    // The threads the run may share its work among.
    int threads = 1;

    bool stop_requested() const { return stop != nullptr && stop->requested(); }
    double elapsed_seconds() const { return polycover::elapsed_seconds(start); }
    // True once more than time_limit_ms have elapsed since the start.
    bool time_out() const { return static_cast<double>(elapsed_ms(start)) > time_limit_ms; }
    // Reports the elapsed time and returns it in seconds.
    double report_time() const {
        const double seconds = elapsed_seconds();
        reporter.report({SearchEvent::Kind::Elapsed, 0.0, seconds, {}});
        return seconds;
    }
};

}  // namespace polycover
