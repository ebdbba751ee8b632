#include "app/program.h"

#include <iostream>
#include <memory>
#include <optional>

#include "app/command_line.h"
#include "app/console_reporter.h"
#include "app/file_units_reporter.h"
#include "app/geographic_report.h"
#include "app/region_location.h"
#include "app/result_maps.h"
#include "problem/random.h"
#include "problem/region.h"
#include "problem/results.h"
#include "problem/setup_error.h"
#include "regionio/geographic_frame.h"
#include "regionio/region_reader.h"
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
    std::optional<Region> region;
    std::unique_ptr<GeographicFrame> geographic;
    std::optional<ResultFiles> files;
    try {
        region.emplace(read_region(location.path, location.format, options.feature, options.constraint));
        if (options.geographic || (location.format == RegionFormat::GeoJson && !options.planar)) {
            geographic = std::make_unique<GeographicFrame>(*region, location.path);
        }
        CoordinateMap map = solver_frame((geographic ? geographic->projected() : *region).box());
        if (geographic) map.unproject = [frame = geographic.get()](Point p) { return frame->inverse(p); };
        files.emplace(options.results_dir, location.name, std::move(map));
        files->check_writable(options.n);
    } catch (const SetupError& error) {
        if (dynamic_cast<const RegionFileUnreadable*>(&error) != nullptr) std::cout << "ERROR" << std::endl;
        std::cerr << "polycover: " << error.what() << "\n";
        return kExitSetupFailure;
    }
    SeedSequence seeds(options.seed);
    ConsoleReporter console;
    FileUnitsReporter reporter(console, files->map());
    const Region& plane = geographic ? geographic->projected() : *region;
    if (geographic) console.line(projection_line(*geographic));
    const RunStatistics stats =
        run_loop(in_solver_frame(plane, files->map()), run_settings(options), seeds, *files, reporter, solve);
    std::string properties;
    if (geographic && stats.R_best) {
        const ProjectionError error = projection_error(*geographic, files->map().length_to_file(*stats.R_best));
        console.line(projection_error_line(error));
        properties = projection_error_properties(*geographic, error);
    }
    write_result_maps(*files, *region, plane, stats, properties, geographic ? " m" : "");
    return kExitSuccess;
}

}  // namespace polycover
