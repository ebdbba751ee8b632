#include "app/program.h"

#include <iostream>

#include "app/command_line.h"
#include "problem/region.h"
#include "problem/results.h"
#include "problem/setup_error.h"
#include "problem/state.h"

namespace polycover {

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
    apply_options(options);
    std::cout.precision(20);
    try {
        input_files(border, holes, Region);
        check_results_writable(options.n);
    } catch (const SetupError& error) {
        std::cerr << "polycover: " << error.what() << "\n";
        return kExitSetupFailure;
    }
    run_loop(options.n, options.runs, solve);
    return kExitSuccess;
}

}  // namespace polycover
