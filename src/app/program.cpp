#include "app/program.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>

#include "app/command_line.h"
#include "app/console_reporter.h"
#include "app/file_units_reporter.h"
#include "app/json_summary.h"
#include "app/prepared_region.h"
#include "app/progress_line.h"
#include "app/region_location.h"
#include "app/result_maps.h"
#include "app/signal_watcher.h"
#include "app/verify_command.h"
#include "problem/random.h"
#include "problem/region.h"
#include "problem/results.h"
#include "problem/setup_error.h"
#include "problem/stop_request.h"
#include "regionio/solver_frame.h"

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
    if (!args.empty() && args.front() == "verify") {
        return run_verify(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
    }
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

    const RegionLocation location = locate_region(options.region, options.data_dir);
    std::optional<PreparedRegion> region;
    std::optional<ResultFiles> files;
    try {
        region.emplace(options, location);
        files.emplace(options.results_dir, location.name, region->solver_map(), &region->plane());
        files->check_writable(options.n);
    } catch (const SetupError& error) {
        if (dynamic_cast<const RegionFileUnreadable*>(&error) != nullptr) std::cout << "ERROR" << std::endl;
        std::cerr << "polycover: " << error.what() << "\n";
        return kExitSetupFailure;
    }
    files->recover_interrupted(options.n);
    const RunSettings settings = run_settings(options);
    const Region solver_region = in_solver_frame(region->plane(), files->map());
    RunStatistics stats;
    {
        ProgressLine progress(ProgressLine::stderr_is_terminal(), started, options.total_time_seconds, settings.runs);
        // A JSON document on stdout has stdout to itself.
        ConsoleReporter console(progress, options.json == "-" ? std::cerr : std::cout);
        FileUnitsReporter reporter(console, files->map());
        region->announce(console);
        stats = run_loop(solver_region, settings, *files, reporter, solve, &stop,
                         [&progress, &files](const RunRecord& record) {
                             progress.run_finished(files->map().length_to_file(record.radius));
                         });
        write_result_maps(*files, *region, stats, console);
    }

    StartEnd end;
    end.signal = signals.signal_taken();
    end.budget_spent = end.signal == 0 && stop.requested();
    end.failures = files->failures();
    if (end.signal != 0) {
        end.exit_status = exit_status_for_signal(end.signal);
    } else if (end.failures > 0) {
        end.exit_status = kExitSetupFailure;
    }
    if (options.json &&
        !write_document(start_document(options, settings, stats, end, location.path, files->map()), *options.json) &&
        end.exit_status == kExitSuccess) {
        end.exit_status = kExitSetupFailure;
    }
    return end.exit_status;
}

}  // namespace polycover
