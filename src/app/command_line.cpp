#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string_view>

#include "app/region_location.h"
#include "app/verify_command.h"

namespace polycover {

namespace {

[[noreturn]] void fail(const std::string& reason) { throw UsageError(reason); }

template <class Number>
std::optional<Number> parse_whole(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

long long integer_in(const std::string& what, const std::string& text, long long minimum, long long maximum,
                     const std::string& kind) {
    const auto value = parse_whole<long long>(text);
    if (!value || *value < minimum || *value > maximum) {
        fail(what + " must be " + kind + ", got '" + text + "'");
    }
    return *value;
}

constexpr long long kIntMax = std::numeric_limits<int>::max();
constexpr long long kLongLongMax = std::numeric_limits<long long>::max();

void set_runs(Options& options, const std::string& text) {
    options.runs = static_cast<int>(integer_in("--runs", text, 1, kIntMax, "a positive integer"));
}

void set_time_limit(Options& options, const std::string& text) {
    const auto seconds = parse_whole<double>(text);
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0) {
        fail("--time-limit must be a non-negative number of seconds, got '" + text + "'");
    }
    options.time_limit_seconds = *seconds;
}

void set_cycles(Options& options, const std::string& text) {
    options.cycles = integer_in("--cycles", text, 0, kLongLongMax, "a non-negative integer");
}

void set_seed(Options& options, const std::string& text) {
    const auto seed = parse_whole<std::uint64_t>(text);
    if (!seed) fail("--seed must be an integer from 0 to 18446744073709551615, got '" + text + "'");
    options.seed = *seed;
}

void set_jobs(Options& options, const std::string& text) {
    options.jobs = static_cast<int>(integer_in("--jobs", text, 1, kIntMax, "a positive integer"));
}

void set_total_time(Options& options, const std::string& text) {
    const auto seconds = parse_whole<double>(text);
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0) {
        fail("--total-time must be a positive number of seconds, got '" + text + "'");
    }
    options.total_time_seconds = *seconds;
}

void set_json(Options& options, const std::string& text) {
    if (text.empty()) fail("--json must name a file, or '-' for stdout");
    options.json = text;
}

void set_feature(Options& options, const std::string& text) {
    options.feature = static_cast<int>(integer_in("--feature", text, 0, kIntMax, "a non-negative integer"));
}

void set_directory(std::string& target, const std::string& name, const std::string& text) {
    if (text.empty()) fail(name + " must name a directory");
    target = text;
}

void set_data_dir(Options& options, const std::string& text) { set_directory(options.data_dir, "--data-dir", text); }

void set_results_dir(Options& options, const std::string& text) {
    set_directory(options.results_dir, "--results-dir", text);
}

struct ValueOption {
    std::string_view name;
    void (*set)(Options&, const std::string&);
};

constexpr ValueOption kValueOptions[] = {
    {"--runs", set_runs},
    {"--time-limit", set_time_limit},
    {"--cycles", set_cycles},
    {"--seed", set_seed},
    {"--jobs", set_jobs},
    {"--total-time", set_total_time},
    {"--json", set_json},
    {"--data-dir", set_data_dir},
    {"--results-dir", set_results_dir},
    {"--feature", set_feature},
};

const ValueOption* find_value_option(std::string_view name) {
    for (const ValueOption& option : kValueOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// "-1" is a constraint flag, "-x" an option.
bool looks_like_option(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9');
}

bool plain_name(const std::string& name) {
    return !name.empty() && name.front() != '.' && name.find_first_of("/\\") == std::string::npos;
}

// A region name becomes a file name under the data directory and, like the
// name of a region file without its extension, a directory name under the
// results directory: it must stay inside both.
void check_region(const std::string& region) {
    const bool readable_file = names_region_file(region) && region_file_format(region).has_value() &&
                               plain_name(std::filesystem::path(region).stem().string());
    if (!readable_file && !(plain_name(region) && !names_region_file(region))) {
        fail(
            "REGION must be a plain name without '/', '\\' or a leading '.' (see --data-dir), or the path of a "
            ".txt, .wkt, .geojson or .json file, got '" +
            region + "'");
    }
}

Options from_positionals(Options options, const std::vector<std::string>& positionals) {
    static const char* const kNames[] = {"REGION", "N", "FLAG"};
    if (positionals.size() < 3) {
        std::string missing;
        for (std::size_t i = positionals.size(); i < 3; ++i) {
            missing += (missing.empty() ? "" : ", ") + std::string(kNames[i]);
        }
        fail("missing " + missing);
    }
    if (positionals.size() > 3) fail("unexpected argument '" + positionals[3] + "'");
    check_region(positionals[0]);
    options.region = positionals[0];
    options.n = static_cast<int>(integer_in("N", positionals[1], 1, kIntMax, "a positive integer"));
    options.constrained = integer_in("FLAG", positionals[2], std::numeric_limits<long long>::min(), kLongLongMax,
                                     "an integer (0: centres may leave the region, otherwise they stay in it)") != 0;
    return options;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine result;
    std::vector<std::string> positionals;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options_ended || !looks_like_option(arg)) {
            positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
        } else if (arg == "--help" || arg == "-h") {
            result.action = Action::ShowHelp;
            return result;
        } else if (arg == "--version") {
            result.action = Action::ShowVersion;
            return result;
        } else if (arg == "--quiet") {
            result.options.quiet = true;
        } else if (arg == "--planar") {
            result.options.planar = true;
        } else if (arg == "--geographic") {
            result.options.geographic = true;
        } else {
            const std::size_t equals = arg.find('=');
            const std::string name = arg.substr(0, equals);
            const ValueOption* option = find_value_option(name);
            if (option == nullptr) fail("unknown option '" + name + "'");
            if (equals != std::string::npos) {
                option->set(result.options, arg.substr(equals + 1));
            } else if (i + 1 < args.size()) {
                option->set(result.options, args[++i]);
            } else {
                fail(name + " needs a value");
            }
        }
    }
    if (result.options.planar && result.options.geographic) fail("--planar and --geographic exclude each other");
    result.options = from_positionals(result.options, positionals);
    return result;
}

std::string usage() {
    return "usage: polycover REGION N FLAG [--runs N] [--jobs J] [--time-limit SECONDS]\n"
           "                 [--total-time SECONDS] [--cycles K] [--seed S] [--json FILE]\n"
           "                 [--quiet] [--data-dir DIR] [--results-dir DIR] [--feature INDEX]\n"
           "                 [--planar | --geographic]\n"
           "       " +
           verify_usage() +
           "\n"
           "       polycover --help | --version\n";
}

std::string help() {
    return usage() +
           "\n"
           "Covers a region with N equal circles of minimal radius, in independent\n"
           "randomized runs, and writes the placements and statistics under the results\n"
           "directory, in RESULTS_DIR/NAME where NAME is the region's name or the region\n"
           "file's name without its extension.\n"
           "\n"
           "  REGION               a region name, for the file DATA_DIR/REGION.txt, or the\n"
           "                       path of a region file (it has a '/' or ends in .txt,\n"
           "                       .wkt, .geojson or .json), read in the format its\n"
           "                       extension names\n"
           "  N                    number of circles, a positive integer\n"
           "  FLAG                 0: centres may leave the region; any other integer:\n"
           "                       centres stay in it\n"
           "  --runs N             number of runs (default 10)\n"
           "  --jobs J             at most J runs at the same time, each in its own\n"
           "                       thread (default: the cores this process may use,\n"
           "                       at most one per run)\n"
           "  --time-limit SECONDS a run starts no new search cycle after this time\n"
           "                       (default 3540)\n"
           "  --total-time SECONDS hard budget of the whole start: when it is spent,\n"
           "                       every run closes at once and starts no new one\n"
           "  --cycles K           at most K search cycles per run (default: no limit)\n"
           "  --seed S             seed run k from S and k alone (default: from the\n"
           "                       clock); each run prints its seed, and --seed SEED\n"
           "                       --runs 1 repeats that run on its own\n"
           "  --json FILE          write a JSON document of the start to FILE ('-':\n"
           "                       stdout)\n"
           "  --quiet              leave out the search's per-cycle console lines\n"
           "  --data-dir DIR       directory of the region files (default ../data)\n"
           "  --results-dir DIR    directory of the result files (default ../results)\n"
           "  --feature INDEX      the member, from 0, of a GeoJSON collection that is\n"
           "                       the region (needed when several are polygons)\n"
           "  --planar             the coordinates are plane coordinates (the default for\n"
           "                       .txt and .wkt files)\n"
           "  --geographic         the coordinates are longitude/latitude in degrees (the\n"
           "                       default for GeoJSON); the region is solved in an\n"
           "                       azimuthal equidistant projection, radii are in metres\n"
           "  --help, --version    print this help or the version and exit\n"
           "\n"
           "verify reads a region file and a run or best-placement file and checks, by a\n"
           "route independent of the solver, that the circles cover the region at the\n"
           "radius the file claims (and, with --constraint, that every centre is in the\n"
           "region); exit status 0 when they do, 1 when not, 2 for unusable input.\n";
}

}  // namespace polycover
