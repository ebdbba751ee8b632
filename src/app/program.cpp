#include "app/program.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "app/console_progress.h"
#include "app/event_text.h"
#include "app/fewest_command.h"
#include "app/json_summary.h"
#include "app/progress_line.h"
#include "app/region_reading.h"
#include "app/signal_watcher.h"
#include "app/siting_zones.h"
#include "app/verify_command.h"

namespace polycover {

using Clock = std::chrono::steady_clock;

namespace {

// The region of the command line, or nothing after its reason went out. A
// file that cannot be read at all is also announced by "ERROR" on stdout.
std::optional<LoadedRings> load_region(const Options& options, const RegionLocation& location) {
    try {
        LoadedRings loaded = read_region(location.path, region_read_options(options, location));
        if (!loaded.conversion.empty()) {
            std::cerr << "polycover: region file " << location.path << ": " << loaded.conversion << "\n";
        }
        return loaded;
    } catch (const UnreadableRegionFile& error) {
        std::cout << "ERROR" << std::endl;
        std::cerr << "polycover: " << error.what() << "\n";
    } catch (const std::runtime_error& error) {
        std::cerr << "polycover: " << error.what() << "\n";
    }
    return std::nullopt;
}

// What is left of --total-time, which counts from the program's start. The
// library takes only a budget above 0: one spent while the region was read
// is the least there is, so that the start still ends as every start whose
// budget ran out does.
std::optional<double> remaining_budget(const Options& options, Clock::time_point started) {
    if (!options.total_time_seconds) return std::nullopt;
    const double spent = std::chrono::duration<double>(Clock::now() - started).count();
    return std::max(std::numeric_limits<double>::denorm_min(), *options.total_time_seconds - spent);
}

// Why the start has no placement to show for itself, or nothing when its
// best run covers the region.
std::optional<std::string> missing_placement(const CoverResult& result) {
    if (!result.centres.empty()) return std::nullopt;
    if (result.runs.empty()) return "no run ended within the budget: no placement was found";
    return "no run found a covering placement: none was written";
}

// Seconds after the program's start by which the start ends at the latest:
// its total budget, or its rounds of concurrent runs at their time limit
// (a cycle under way when the limit passes still ends, so this is a plan).
double planned_seconds(const CoverOptions& settings, const Options& options) {
    const double rounds = std::ceil(static_cast<double>(settings.runs) / concurrent_runs(settings));
    const double by_runs = rounds * settings.time_limit_seconds;
    return options.total_time_seconds ? std::min(*options.total_time_seconds, by_runs) : by_runs;
}

bool has_budget(const Options& options) {
    return options.total_time_seconds || options.time_limit_seconds || options.cycles;
}

// The radius's unit: metres for a geographic region and for one with a CRS,
// whose projected coordinates the readers give in metres.
std::string radius_unit(const LoadedRings& region) { return region.geographic || !region.crs.empty() ? "m" : ""; }

std::variant<Options, int> parsed_options(const std::vector<std::string>& args,
                                          CommandLine (*parse)(const std::vector<std::string>&),
                                          const std::string& name) {
    CommandLine command;
    try {
        command = parse(args);
    } catch (const UsageError& error) {
        std::cerr << name << ": " << error.what() << "\n" << usage();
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
    return command.options;
}

std::optional<StartSetting> start_setting(const Options& options, Clock::time_point started) {
    const RegionLocation location = locate_region(options.region, options.data_dir);
    std::optional<LoadedRings> region = load_region(options, location);
    if (!region) return std::nullopt;
    CoverOptions settings = cover_options(options, location);
    try {
        if (!options.fixed_file.empty()) settings.fixed_sites = read_sites(options.fixed_file);
        settings.sites_in = read_zones(options.sites_in);
        settings.sites_outside = read_zones(options.sites_outside);
    } catch (const std::runtime_error& error) {
        std::cerr << "polycover: " << error.what() << "\n";
        return std::nullopt;
    }
    settings.total_time_seconds = remaining_budget(options, started);
    settings.geographic = region->geographic;
    settings.crs = region->crs;
    settings.region_properties = region->properties;
    settings.region_conversion = region->conversion;
    return StartSetting{location, std::move(*region), std::move(settings)};
}

// Calls `solve` with a progress callback that shows the events on the
// console, after the plan of a start without a budget on stderr. False,
// after its message on stderr, when the library refused the start.
bool solve_with_console(const Options& options, const StartSetting& start, Clock::time_point started,
                        const std::function<void(const ProgressCallback&)>& solve) {
    const CoverOptions& settings = start.options;
    const StatusPlan plan{started, planned_seconds(settings, options), options.runs, radius_unit(start.region)};
    if (!has_budget(options)) {
        std::cerr << "polycover: "
                  << plan_text(settings.runs, concurrent_runs(settings), settings.time_limit_seconds,
                               *plan.planned_seconds, clock_time_after(started, *plan.planned_seconds))
                  << "\n";
    }
    ConsoleProgress console({ProgressLine::stderr_is_terminal(), plan}, concurrent_runs(settings) > 1,
                            console_stream(options));
    try {
        solve([&console](const Progress& event) {
            console.show(event);
            return true;
        });
        return true;
    } catch (const std::runtime_error& error) {
        console.close();
        std::cerr << "polycover: " << error.what() << "\n";
    } catch (const std::invalid_argument& error) {
        // Sites, a spacing or siting zones the region cannot take.
        console.close();
        std::cerr << "polycover: " << error.what() << "\n";
    }
    return false;
}

}  // namespace

std::ostream& console_stream(const Options& options) { return options.json == "-" ? std::cerr : std::cout; }

CoverCall library_cover() {
    return [](const RegionRings& region, const CoverOptions& options, const ProgressCallback& progress,
              const StopSource* stop) { return cover(region, options, progress, stop); };
}

RegionReadOptions region_read_options(const Options& options, const RegionLocation& location) {
    RegionReadOptions reading = region_reading(options.choice);
    reading.format = location.format;
    return reading;
}

CoverOptions cover_options(const Options& options, const RegionLocation& location) {
    CoverOptions cover;
    cover.n = options.n;
    cover.constrained = options.constrained;
    cover.runs = options.runs;
    cover.jobs = options.jobs;
    cover.time_limit_seconds = options.time_limit_seconds.value_or(kDefaultTimeLimitSeconds);
    cover.total_time_seconds = options.total_time_seconds;
    cover.cycles = options.cycles;
    cover.seed = options.seed;
    cover.search_messages = !options.quiet;
    cover.region_source = location.path;
    cover.results_dir = options.results_dir;
    cover.results_name = location.name;
    cover.output_format = options.output_format;
    cover.min_spacing = options.min_spacing;
    return cover;
}

int run_start(const std::vector<std::string>& args, CommandLine (*parse)(const std::vector<std::string>&),
              const std::string& name, Clock::time_point started, const StartCall& call) {
    const std::variant<Options, int> command = parsed_options(args, parse, name);
    if (const int* status = std::get_if<int>(&command)) return *status;
    const Options& options = std::get<Options>(command);
    StopSource stop;
    const SignalWatcher signals(stop);
    const std::optional<StartSetting> start = start_setting(options, started);
    if (!start) return kExitSetupFailure;
    const bool solved = solve_with_console(options, *start, started, [&](const ProgressCallback& progress) {
        call.solve(options, *start, progress, &stop);
    });
    if (!solved) return kExitSetupFailure;
    return call.finish(options, *start, signals.signal_taken());
}

int run_program(const std::vector<std::string>& args, const CoverCall& cover) {
    const Clock::time_point started = Clock::now();
    if (!args.empty() && args.front() == "verify") {
        return run_verify(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
    }
    if (!args.empty() && args.front() == "fewest") {
        return run_fewest(std::vector<std::string>(args.begin() + 1, args.end()), started);
    }
    CoverResult result;
    const auto solve = [&](const Options&, const StartSetting& start, const ProgressCallback& progress,
                           const StopSource* stop) {
        result = cover(start.region.rings, start.options, progress, stop);
    };
    const auto finish = [&result](const Options& options, const StartSetting& start, int signal) {
        StartEnd end;
        end.signal = signal;
        end.budget_spent = end.signal == 0 && result.budget_spent;
        end.failures = result.file_failures;
        const std::optional<std::string> missing = missing_placement(result);
        if (!missing) console_stream(options) << closing_summary_text(result, radius_unit(start.region)) << std::endl;
        if (end.signal != 0) {
            end.exit_status = exit_status_for_signal(end.signal);
        } else if (missing) {
            std::cerr << "polycover: " << *missing << "\n";
            end.exit_status = kExitSetupFailure;
        } else if (end.failures > 0) {
            end.exit_status = kExitSetupFailure;
        }
        if (options.json &&
            !write_document(start_document(options, start.options.time_limit_seconds, result, end, start.location.path),
                            *options.json) &&
            end.exit_status == kExitSuccess) {
            end.exit_status = kExitSetupFailure;
        }
        return end.exit_status;
    };
    return run_start(args, parse_command_line, "polycover", started, {solve, finish});
}

}  // namespace polycover
