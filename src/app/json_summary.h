#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "polycover/polycover.h"

namespace polycover {

// How a start ended, beyond its runs.
struct StartEnd {
    int signal = 0;             // the signal that stopped it, 0 for none
    bool budget_spent = false;  // --total-time ran out before the runs were done
    int failures = 0;           // result files that could not be written
    int exit_status = 0;
};

// The JSON document of one start: the program version, the instance, the
// options in force, every performed run (seed, radius, seconds, cycles,
// improvements, final file name), the best, mean and worst radius with their
// standard deviation as in the summary line, and how the start ended.
// Numbers are written in the shortest form that reads back to the same
// double (at most 17 significant digits). `time_limit_seconds` is the limit
// in force, the option's or the program's default.
nlohmann::json start_document(const Options& options, double time_limit_seconds, const CoverResult& result,
                              const StartEnd& end, const std::string& region_file);

// Writes `document` to `target` ("-": stdout), a file by way of a temporary
// renamed over it. False, after a message on stderr, when it cannot.
bool write_document(const nlohmann::json& document, const std::string& target);

}  // namespace polycover
