#include "app/program.h"

#include <iostream>
#include <optional>

#include "app/command_line.h"
#include "app/console_reporter.h"
#include "app/file_units_reporter.h"
#include "app/prepared_region.h"
#include "app/region_location.h"
#include "app/result_maps.h"
#include "problem/random.h"
#include "problem/region.h"
#include "problem/results.h"
#include "problem/setup_error.h"
#include "regionio/solver_frame.h"

namespace polycover {

RunSettings run_settings(const Options& options) {
    RunSettings settings;
    settings.n = options.n;
    settings.runs = options.runs;
    if (options.time_limit_seconds) settings.time_limit_ms = *options.time_limit_seconds * 1000.0;
    settings.max_cycles = options.cycles;
    return settings;
}

int run_program(const std::vector<std::string>& args, const RunSolver& solve) {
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
    const RegionLocation location = locate_region(options.region, options.data_dir);
    std::optional<PreparedRegion> region;
    std::optional<ResultFiles> files;
    try {
        region.emplace(options, location);
        files.emplace(options.results_dir, location.name, region->solver_map());
        files->check_writable(options.n);
    } catch (const SetupError& error) {
        if (dynamic_cast<const RegionFileUnreadable*>(&error) != nullptr) std::cout << "ERROR" << std::endl;
        std::cerr << "polycover: " << error.what() << "\n";
        return kExitSetupFailure;
    }
    SeedSequence seeds(options.seed);
    ConsoleReporter console;
    FileUnitsReporter reporter(console, files->map());
    region->announce(console);
    const RunStatistics stats =
        run_loop(in_solver_frame(region->plane(), files->map()), run_settings(options), seeds, *files, reporter, solve);
    write_result_maps(*files, *region, stats, console);
    return kExitSuccess;
}

}  // namespace polycover
