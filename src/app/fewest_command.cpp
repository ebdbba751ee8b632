/*
 * Runs a search for the fewest circles that reach a wanted radius by giving run_start two
 * callbacks. The first stores the library's answer in a local result; the second reads it to print
 * the answer, settle the exit status and write the JSON document if one is asked for. When
 * run_start gives up before the solve succeeds, the second is not called and no answer is printed.
 */
#include "app/fewest_command.h"

#include <cmath>
#include <iostream>
#include <optional>
#include <variant>

#include "app/command_line.h"
#include "app/json_summary.h"
#include "app/program.h"
#include "app/signal_watcher.h"

namespace polycover {

namespace {

void print_answer(std::ostream& out, const FewestResult& result, double radius) {
    // 17 significant digits tell any two different doubles apart, so a radius just above the bound
    // does not print as equal to it. The stream is shared with other output, hence the restore at
    // the end.
    const auto old_precision = out.precision(17);
    if (result.reached) {
        out << "fewest circles: " << result.n << " (radius " << result.cover.radius << " <= " << radius << ")\n";
    } else {
        out << "no count up to " << result.n << " reached radius " << radius << " within the budget\n";
    }
    // With n = 12 this line reports the best radius found for 11 circles. A search that missed the
    // bound does not prove that no placement meets it.
    if (result.fewer_radius) {
        out << result.n - 1 << " circles: best radius " << *result.fewer_radius << " (evidence, not proof)\n";
    }
    out.precision(old_precision);
}

nlohmann::json fewest_document(const Options& options, const CoverOptions& settings, const FewestResult& result,
                               const StartEnd& end, const std::string& region_file) {
    nlohmann::json trials = nlohmann::json::array();
    for (const FewestResult::Trial& trial : result.trials) {
        // JSON has no infinity, so a trial without a finite radius stays in the list with null.
        trials.push_back(
            {{"n", trial.n}, {"radius", std::isfinite(trial.radius) ? nlohmann::json(trial.radius) : nullptr}});
    }
    // start_document takes the count from the options, so a copy carries the count of the answer
    // and the caller's options stay unchanged.
    Options chosen = options;
    chosen.n = result.n;
    const std::optional<double> fewer = result.fewer_radius;
    return {
        {"command", "fewest"},
        {"radius", *options.radius},
        {"reached", result.reached},
        {"n", result.n},
        {"fixed_sites", settings.fixed_sites.size()},
        {"fewer_radius", fewer && std::isfinite(*fewer) ? nlohmann::json(*fewer) : nullptr},
        {"trials", trials},
        {"start", start_document(chosen, settings.time_limit_seconds, result.cover, end, region_file)},
    };
}

}  // namespace

int run_fewest(const std::vector<std::string>& args, std::chrono::steady_clock::time_point started) {
    FewestResult result;
    // `result` is captured by reference because run_start passes nothing from solve to finish; it
    // outlives both calls.
    const auto solve = [&result](const Options& options, const StartSetting& start, const ProgressCallback& progress,
                                 const StopSource* stop) {
        // parse_fewest_command_line requires the radius.
        result = fewest(start.region.rings, *options.radius, start.options, progress, stop);
    };
    const auto finish = [&result](const Options& options, const StartSetting& start, int signal) {
        print_answer(console_stream(options), result, *options.radius);
        StartEnd end;
        end.signal = signal;
        end.budget_spent = end.signal == 0 && result.cover.budget_spent;
        end.failures = result.cover.file_failures;
        // A signal outranks the other outcomes: signal 2 gives 130 even if the radius was reached.
        // A count that was not reached and a failed result file both give 1.
        if (end.signal != 0) {
            end.exit_status = exit_status_for_signal(end.signal);
        } else if (!result.reached || end.failures > 0) {
            end.exit_status = kExitSetupFailure;
        }
        // The order of the tests matters: the document is written whatever the status is, and a
        // failed write only turns a 0 into 1. The document holds the status from before the write.
        if (options.json &&
            !write_document(fewest_document(options, start.options, result, end, start.location.path), *options.json) &&
            end.exit_status == kExitSuccess) {
            end.exit_status = kExitSetupFailure;
        }
        return end.exit_status;
    };
    return run_start(args, parse_fewest_command_line, "polycover fewest", started, {solve, finish});
}

}  // namespace polycover
