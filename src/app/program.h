#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "app/region_location.h"
#include "polycover/polycover.h"

namespace polycover {

// Exit statuses of the program.
constexpr int kExitSuccess = 0;
// Unusable region file or results directory, a result file or the JSON
// document not written, or no covering placement found.
constexpr int kExitSetupFailure = 1;
constexpr int kExitUsage = 2;  // command line that cannot be run

// A run's default time limit: a minute before the hour a run is budgeted.
constexpr double kDefaultTimeLimitSeconds = 3540.0;

// What the program asks of the library, given as polycover::cover; tests
// give a stand-in.
using CoverCall =
    std::function<CoverResult(const RegionRings&, const CoverOptions&, const ProgressCallback&, const StopSource*)>;

// polycover::cover on rings, as the program calls it.
CoverCall library_cover();

// How the command line's region is read: --planar and --geographic
// override what the file declares.
RegionReadOptions region_read_options(const Options& options, const RegionLocation& location);

// The library's options for the command line's start on the region at
// `location`: its results go to RESULTS_DIR/name. The coordinates' kind and
// CRS come from the region as read.
CoverOptions cover_options(const Options& options, const RegionLocation& location);

// What a start of the command line works on: where its region is, the
// region as read, and the library's options for it (cover_options, the
// --fixed sites read, the budget left, the region's coordinates' kind, CRS
// and attributes).
struct StartSetting {
    RegionLocation location;
    LoadedRings region;
    CoverOptions options;
};

// What a command does with its start: `solve` calls the library with the
// console's progress and the start's stop source; `finish` gives the exit
// status once it returned, `signal` the signal that stopped it (0: none).
struct StartCall {
    std::function<void(const Options&, const StartSetting&, const ProgressCallback&, const StopSource*)> solve;
    std::function<int(const Options&, const StartSetting&, int signal)> finish;
};

// A start of the command line `parse` reads: answers a usage error (its
// reason after `name`), --help and --version, reads the region and the
// --fixed sites, and performs `call` while the console shows its progress and
// SIGINT, SIGTERM and SIGHUP stop it. Exit status 1 without `finish` when the
// region or the sites cannot be read or the library refuses the start.
int run_start(const std::vector<std::string>& args, CommandLine (*parse)(const std::vector<std::string>&),
              const std::string& name, std::chrono::steady_clock::time_point started, const StartCall& call);

// Where the console lines of a start go: stdout, or stderr when the JSON
// document has stdout to itself.
std::ostream& console_stream(const Options& options);

// The whole program behind main, given the arguments after the program
// name: parses them, loads the region and performs the runs with `cover`.
// Returns the exit status: 128 + the signal number when SIGINT, SIGTERM or
// SIGHUP stopped the runs (they close as usual first).
int run_program(const std::vector<std::string>& args, const CoverCall& cover);

}  // namespace polycover
