#pragma once

#include <string>
#include <vector>

#include "api/available_cores.h"
#include "api/run_loop.h"
#include "app/command_line.h"

namespace polycover {

// Exit statuses of the program.
constexpr int kExitSuccess = 0;
constexpr int kExitSetupFailure = 1;  // unusable region file or results directory, or a result file not written
constexpr int kExitUsage = 2;         // command line that cannot be run

// The settings every run of a start shares, from the command line.
RunSettings run_settings(const Options& options);

// The whole program behind main, given the arguments after the program
// name: parses them, loads the region, checks the results directory and
// performs the runs with `solve`. Returns the exit status: 128 + the signal
// number when SIGINT, SIGTERM or SIGHUP stopped the runs (they close as
// usual first).
int run_program(const std::vector<std::string>& args, const RunSolver& solve);

}  // namespace polycover
