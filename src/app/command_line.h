#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/region_reading.h"

namespace polycover {

// Everything the command line can set, validated once when it is parsed.
struct Options {
    std::string region;
    int n = 0;
    bool constrained = true;
    int runs = 10;
    // Seconds after which a run starts no new search cycle; empty keeps the
    // default (a minute before the hour a run is budgeted).
    std::optional<double> time_limit_seconds;
    std::optional<long long> cycles;
    std::optional<std::uint64_t> seed;
    // Runs at the same time; empty: the cores the process may use, at most
    // one per run.
    std::optional<int> jobs;
    // Wall-clock budget of the whole start, after which every run closes.
    std::optional<double> total_time_seconds;
    // Where the JSON document of the start goes ("-": stdout); empty: nowhere.
    std::optional<std::string> json;
    bool quiet = false;
    // The feature, layer, filter, CRS and kind of the region's coordinates.
    RegionChoice choice;
    // GDAL's short name of a vector format the best placement is also
    // written in; empty: none.
    std::string output_format;
    // Files of the zones centres must stand in, and of those they must keep
    // out of (--sites-in, --sites-outside, each as often as wanted).
    std::vector<std::string> sites_in;
    std::vector<std::string> sites_outside;
    std::string data_dir = "../data";
    std::string results_dir = "../results";
    // The file of existing sites that stay where they are (--fixed); empty: none.
    std::string fixed_file;
    // The least distance between two centres, one at least new (--min-spacing).
    double min_spacing = 0.0;
    // The radius `fewest` is to reach (--radius).
    std::optional<double> radius;
};

enum class Action { Run, ShowHelp, ShowVersion };

struct CommandLine {
    Action action = Action::Run;
    Options options;
};

// A command line that cannot be run; what() is the one-line reason.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name: REGION N FLAG and the
// options, in any order; "--name value" and "--name=value" both work, and
// "--" ends the options. Throws UsageError.
CommandLine parse_command_line(const std::vector<std::string>& args);

// Parses the arguments after "fewest": REGION, an optional FLAG (default
// 0) and the options of a start, --radius R among them and required; n
// stays 0. Throws UsageError.
CommandLine parse_fewest_command_line(const std::vector<std::string>& args);

// The usage lines shown after a usage error.
std::string usage();
// usage() followed by a description of every argument, for --help.
std::string help();

}  // namespace polycover
