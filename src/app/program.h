#pragma once

#include <functional>
#include <string>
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

// The whole program behind main, given the arguments after the program
// name: parses them, loads the region and performs the runs with `cover`.
// Returns the exit status: 128 + the signal number when SIGINT, SIGTERM or
// SIGHUP stopped the runs (they close as usual first).
int run_program(const std::vector<std::string>& args, const CoverCall& cover);

}  // namespace polycover
