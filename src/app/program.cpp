#include "app/program.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>

#include "app/command_line.h"
#include "app/console_reporter.h"
#include "app/json_summary.h"
#include "app/progress_line.h"
#include "app/signal_watcher.h"
#include "problem/random.h"
#include "problem/region.h"
#include "problem/results.h"
#include "problem/setup_error.h"
#include "problem/stop_request.h"

namespace polycover {

RunSettings run_settings(const Options& options) {
    RunSettings settings;
    settings.n = options.n;
    settings.runs = options.runs;
    settings.jobs = std::min(options.jobs.value_or(available_cores()), options.runs);
    if (options.time_limit_seconds) settings.time_limit_ms = *options.time_limit_seconds * 1000.0;
    settings.max_cycles = options.cycles;
    // Unseeded starts take their start value from the clock, so that every
    // run still has a seed it can be replayed from.
    settings.seed = options.seed ? *options.seed : SeedSequence().next();
    settings.quiet = options.quiet;
    return settings;
}

int run_program(const std::vector<std::string>& args, const RunSolver& solve) {
    const SteadyTime started = std::chrono::steady_clock::now();
    CommandLine command;
    try {
        command = parse_command_line(args);
    } catch (const UsageError& error) {
        std::cerr << "polycover: " << error.what() << "\n" << usage();
        return kExitUsage;
    }
    if (command.action == Action::ShowHelp) {
        std::cout << help();
        return kExitSuccess;
    }
    if (command.action == Action::ShowVersion) {
        std::cout << "polycover " << POLYCOVER_VERSION << "\n";
        return kExitSuccess;
    }

    const Options& options = command.options;
    std::optional<SteadyTime> deadline;
    if (options.total_time_seconds) {
        deadline = started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(*options.total_time_seconds));
    }
    StopRequest stop(deadline);
    const SignalWatcher signals(stop);

    const ResultFiles files(options.results_dir, options.region);
    std::optional<Region> region;
    try {
        region.emplace(read_region_file(region_file_path(options.data_dir, options.region), options.constraint));
        files.check_writable(options.n);
    } catch (const SetupError& error) {
        if (dynamic_cast<const RegionFileUnreadable*>(&error) != nullptr) std::cout << "ERROR" << std::endl;
        std::cerr << "polycover: " << error.what() << "\n";
        return kExitSetupFailure;
    }
    files.recover_interrupted(options.n);
    const RunSettings settings = run_settings(options);
    RunStatistics stats;
    {
        ProgressLine progress(ProgressLine::stderr_is_terminal(), started, options.total_time_seconds, settings.runs);
        // A JSON document on stdout has stdout to itself.
        ConsoleReporter reporter(progress, options.json == "-" ? std::cerr : std::cout);
        stats = run_loop(*region, settings, files, reporter, solve, &stop,
                         [&progress](const RunRecord& record) { progress.run_finished(record.radius); });
    }

    StartEnd end;
    end.signal = signals.signal_taken();
    end.budget_spent = end.signal == 0 && stop.requested();
    end.failures = files.failures();
    if (end.signal != 0) {
        end.exit_status = exit_status_for_signal(end.signal);
    } else if (end.failures > 0) {
        end.exit_status = kExitSetupFailure;
    }
    if (options.json && !write_document(start_document(options, settings, stats, end), *options.json) &&
        end.exit_status == kExitSuccess) {
        end.exit_status = kExitSetupFailure;
    }
    return end.exit_status;
}

}  // namespace polycover
