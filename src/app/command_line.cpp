/*
 * Turns program arguments into a checked Options value or throws UsageError with a one-line
 * reason. A single pass over the arguments writes options straight into Options, through a table
 * of setters for those that take a value, and collects the rest as positionals. The two entry
 * points then interpret the positionals in their own way. That has to come after the pass, because
 * options may follow the positionals and --fixed changes which N is accepted. A request for help
 * or the version ends the pass early and skips the later checks. The usage and help texts are kept
 * here too, beside the options they describe.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string_view>

#include "app/region_location.h"
#include "app/verify_command.h"

namespace polycover {

namespace {

// Because it doesn't return, callers can write `if (!value) fail(...)` and dereference the value
// on the next line.
[[noreturn]] void fail(const std::string& reason) { throw UsageError(reason); }

// A whole number in decimal, as wide as an option may need: beyond 64 bits
// it is an infinity of its sign, which every range refuses by name.
std::optional<long double> whole_number(std::string_view text) {
    const char* end = text.data() + text.size();
    // The sign picks the type to parse: seeds reach 18446744073709551615, beyond long long, while
    // from_chars takes no minus sign for an unsigned type.
    const bool negative = !text.empty() && text.front() == '-';
    long double value = 0;
    std::from_chars_result read{};
    if (negative) {
        long long parsed = 0;
        read = std::from_chars(text.data(), end, parsed);
        value = static_cast<long double>(parsed);
    } else {
        std::uint64_t parsed = 0;
        read = std::from_chars(text.data(), end, parsed);
        value = static_cast<long double>(parsed);
    }
    // On overflow from_chars leaves `parsed` at 0 but still moves past the digits. The 0 must
    // therefore be replaced below, and the end test still catches trailing text after a number
    // that is too long.
    const bool too_wide = read.ec == std::errc::result_out_of_range;
    // The whole text must be consumed: "12abc", "1.5", "+5" and the empty text give no number,
    // while "007" gives 7.
    if (text.empty() || read.ptr != end || (read.ec != std::errc() && !too_wide)) return std::nullopt;
    if (too_wide) {
        value = negative ? -std::numeric_limits<long double>::infinity() : std::numeric_limits<long double>::infinity();
    }
    return value;
}

// A number of seconds in decimal; one too large for a double is infinite.
std::optional<double> seconds_number(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || stop != end || (error != std::errc() && error != std::errc::result_out_of_range)) {
        return std::nullopt;
    }
    // from_chars reports overflow and underflow alike and leaves `value` untouched. strtod tells
    // them apart: "1e999" becomes infinity, while "1e-999" becomes a value at or next to 0.
    if (error == std::errc::result_out_of_range) value = std::strtod(text.c_str(), nullptr);
    // from_chars reads "nan" as a number. It is turned away here because range tests written as
    // comparisons would let it slip through.
    if (std::isnan(value)) return std::nullopt;
    return value;
}

// The library's own words for a value out of the range of its `field`, so
// that the command line refuses what cover() and the Python module refuse.
void refuse_out_of_range(const std::string& name, const std::string& field, long double value,
                         const std::string& text) {
    // The option's name, the fault and the text form one sentence, so the fault has to read on
    // from the name. No fault means the value is in range and the call simply returns.
    if (const std::optional<std::string> fault = option_fault(field, value)) {
        fail(name + " " + *fault + ", got '" + text + "'");
    }
}

// The option `name`, the library's `field`, read from `text`; `kind` says
// what it must be when the text is no number of that kind.
template <class Whole>
Whole whole_option(const std::string& name, const std::string& field, const std::string& text,
                   const std::string& kind) {
    const std::optional<long double> value = whole_number(text);
    if (!value) fail(name + " must be " + kind + ", got '" + text + "'");
    refuse_out_of_range(name, field, *value, text);
    // The cast must stay behind the range check: converting an infinity, or a number too large for
    // Whole, to an integer is undefined behaviour.
    return static_cast<Whole>(*value);
}

// The counterpart of whole_option for fractional values. "inf" passes seconds_number, so whether
// an infinite time is accepted is up to the field's range.
double seconds_option(const std::string& name, const std::string& field, const std::string& text,
                      const std::string& kind) {
    const std::optional<double> value = seconds_number(text);
    if (!value) fail(name + " must be " + kind + ", got '" + text + "'");
    refuse_out_of_range(name, field, *value, text);
    return *value;
}

// The setters that go through whole_option or seconds_option pass two names: the option as typed,
// for the message, and the library's field, which selects the range.
void set_runs(Options& options, const std::string& text) {
    options.runs = whole_option<int>("--runs", "runs", text, "a positive integer");
}

void set_time_limit(Options& options, const std::string& text) {
    options.time_limit_seconds = seconds_option("--time-limit", "time_limit", text, "a non-negative number of seconds");
}

void set_cycles(Options& options, const std::string& text) {
    options.cycles = whole_option<long long>("--cycles", "cycles", text, "a non-negative integer");
}

// Read as an unsigned 64-bit number to keep the upper half of the range. A text such as "-1" still
// parses, as a negative number, and it is the range check that judges it.
void set_seed(Options& options, const std::string& text) {
    options.seed = whole_option<std::uint64_t>("--seed", "seed", text, "an integer from 0 to 18446744073709551615");
}

void set_jobs(Options& options, const std::string& text) {
    options.jobs = whole_option<int>("--jobs", "jobs", text, "a positive integer");
}

void set_total_time(Options& options, const std::string& text) {
    options.total_time_seconds = seconds_option("--total-time", "total_time", text, "a positive number of seconds");
}

// "-" is stored as it stands. An empty name can arrive through "--json=" and is refused, so a set
// `json` is never an empty string.
void set_json(Options& options, const std::string& text) {
    if (text.empty()) fail("--json must name a file, or '-' for stdout");
    options.json = text;
}

// The index and "all" replace each other, so the last --feature wins: "--feature 3 --feature all"
// ends with no index, and the reverse order ends with index 3 and all_features false.
void set_feature(Options& options, const std::string& text) {
    options.choice.all_features = text == "all";
    options.choice.feature.reset();
    if (!options.choice.all_features) {
        options.choice.feature = whole_option<int>("--feature", "feature", text, "a non-negative integer or 'all'");
    }
}

// Tests for emptiness alone; whether the layer, file or directory exists is not looked at here.
// "--layer=" fails with "--layer must name a layer". A repeated option overwrites the earlier
// value.
void set_text(std::string& target, const std::string& name, const std::string& text, const std::string& what) {
    if (text.empty()) fail(name + " must name " + what);
    target = text;
}

void set_layer(Options& options, const std::string& text) { set_text(options.choice.layer, "--layer", text, "a layer"); }

// The condition is passed on as typed, so a mistake in its syntax doesn't show while the command
// line is parsed.
void set_where(Options& options, const std::string& text) {
    set_text(options.choice.where, "--where", text, "a condition on the attributes, e.g. \"name = 'Park'\"");
}

void set_crs(Options& options, const std::string& text) {
    set_text(options.choice.crs, "--crs", text, "a CRS (EPSG:XXXX, a PROJ string or WKT)");
}

// Fixes the noun of the message, so both directory options complain in the same words.
void set_directory(std::string& target, const std::string& name, const std::string& text) {
    set_text(target, name, text, "a directory");
}

void set_data_dir(Options& options, const std::string& text) { set_directory(options.data_dir, "--data-dir", text); }

void set_results_dir(Options& options, const std::string& text) {
    set_directory(options.results_dir, "--results-dir", text);
}

void set_output_format(Options& options, const std::string& text) {
    set_text(options.output_format, "--output-format", text, "a GDAL vector format, e.g. GPKG");
}

void set_fixed(Options& options, const std::string& text) {
    set_text(options.fixed_file, "--fixed", text, "a file of sites");
}

// Shares the decimal reader of the time options but checks its range on the spot, without
// option_fault. The reader can return infinity, hence the finiteness test. 0 is accepted and is
// also the default.
void set_min_spacing(Options& options, const std::string& text) {
    const std::optional<double> value = seconds_number(text);
    if (!value || !std::isfinite(*value) || *value < 0) {
        fail("--min-spacing must be a non-negative distance, got '" + text + "'");
    }
    options.min_spacing = *value;
}

// Unlike --min-spacing, 0 is refused. The radius stays an optional, so the entry points can tell
// whether the option was given.
void set_radius(Options& options, const std::string& text) {
    const std::optional<double> value = seconds_number(text);
    if (!value || !std::isfinite(*value) || !(*value > 0))
        fail("--radius must be a positive distance, got '" + text + "'");
    options.radius = *value;
}

// Appends where most setters overwrite: giving --sites-in twice keeps both files, in the order
// typed.
void add_zone(std::vector<std::string>& zones, const std::string& name, const std::string& text) {
    if (text.empty()) fail(name + " must name a region file");
    zones.push_back(text);
}

void add_sites_in(Options& options, const std::string& text) { add_zone(options.sites_in, "--sites-in", text); }

void add_sites_outside(Options& options, const std::string& text) {
    add_zone(options.sites_outside, "--sites-outside", text);
}

// The common signature lets the parser treat the options alike. A setter receives the raw text,
// checks it and stores it, or throws.
struct ValueOption {
    std::string_view name;
    void (*set)(Options&, const std::string&);
};

// Lists the options that take a value; switches such as --quiet are matched in parse_arguments. A
// new option needs a setter and a row here, and its text in usage() and help(), which are not
// built from this table.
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
    {"--layer", set_layer},
    {"--where", set_where},
    {"--crs", set_crs},
    {"--output-format", set_output_format},
    {"--fixed", set_fixed},
    {"--min-spacing", set_min_spacing},
    {"--radius", set_radius},
    {"--sites-in", add_sites_in},
    {"--sites-outside", add_sites_outside},
};

// Names must match in full, so "--run" is not taken for "--runs". The pointer refers into the
// constant table and stays valid; null means an unknown option.
const ValueOption* find_value_option(std::string_view name) {
    for (const ValueOption& option : kValueOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// "-1" is a constraint flag, "-x" an option.
bool looks_like_option(const std::string& arg) {
    // A lone "-" is an ordinary argument too, because of the length test. "--" does count as an
    // option here, so that the parser can handle it as the end marker.
    return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9');
}

// Refusing a leading dot covers "..", and refusing both separators keeps the name to a single path
// component on Windows as well.
bool plain_name(const std::string& name) {
    return !name.empty() && name.front() != '.' && name.find_first_of("/\\") == std::string::npos;
}

// A region name becomes a file name under the data directory and, like the
// name of a region file without its extension, a directory name under the
// results directory: it must stay inside both.
void check_region(const std::string& region) {
    // The format must be recognized and the stem must also pass as a directory name:
    // "maps/park.geojson" gives "park", while "maps/.geojson" has the stem ".geojson" and is
    // refused for its leading dot.
    const bool readable_file = names_region_file(region) && region_file_format(region).has_value() &&
                               plain_name(std::filesystem::path(region).stem().string());
    // The second way in is a bare region name such as "park". A text that names a region file of
    // an unknown format fits neither way and is refused.
    if (!readable_file && !(plain_name(region) && !names_region_file(region))) {
        fail(
            "REGION must be a plain name without '/', '\\' or a leading '.' (see --data-dir), or the path of a "
            ".txt, .wkt, .geojson or .json file or of a vector file GDAL reads (.gpkg, .shp, .kml, ...), got '" +
            region + "'");
    }
}

bool constraint_flag(const std::string& text) {
    // Any integer is a flag, however long: only 0 lets the centres leave.
    const std::optional<long double> flag = whole_number(text);
    if (!flag)
        fail("FLAG must be an integer (0: centres may leave the region, otherwise they stay in it), got '" + text +
             "'");
    // An infinity from a number too long for 64 bits is not 0 and so constrains the centres. "-0"
    // parses to 0 and lets them leave.
    return *flag != 0;
}

// Works on its own copy of the options and returns it filled in. The options must already be
// complete, since fixed_file is consulted for N.
Options from_positionals(Options options, const std::vector<std::string>& positionals) {
    static const char* const kNames[] = {"REGION", "N", "FLAG"};
    if (positionals.size() < 3) {
        std::string missing;
        // Names what is still to come, in order: with REGION alone the message reads "missing N,
        // FLAG".
        for (std::size_t i = positionals.size(); i < 3; ++i) {
            missing += (missing.empty() ? "" : ", ") + std::string(kNames[i]);
        }
        fail("missing " + missing);
    }
    if (positionals.size() > 3) fail("unexpected argument '" + positionals[3] + "'");
    check_region(positionals[0]);
    options.region = positionals[0];
    // With fixed sites N counts the circles added to them, and may be 0.
    const bool none_added = !options.fixed_file.empty() && positionals[1] == "0";
    // When skipped, n keeps its initial 0. The skip needs the exact text "0" together with
    // --fixed; without fixed sites a "0" goes through the ordinary range check.
    if (!none_added) options.n = whole_option<int>("N", "n", positionals[1], "a positive integer");
    options.constrained = constraint_flag(positionals[2]);
    return options;
}

// The options and, in their order, the other arguments.
struct Arguments {
    CommandLine command;
    std::vector<std::string> positionals;
};

// Setters run as their options are met, so with several mistakes the first one from the left is
// reported.
Arguments parse_arguments(const std::vector<std::string>& args) {
    Arguments parsed;
    CommandLine& result = parsed.command;
    std::vector<std::string>& positionals = parsed.positionals;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--" even a text like "--runs" is a positional. Before it, negative numbers get
        // here as well, because looks_like_option lets them through.
        if (options_ended || !looks_like_option(arg)) {
            positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
        } else if (arg == "--help" || arg == "-h") {
            // Returns at once, so what follows --help is not examined, while a mistake before it
            // has already thrown. Callers must look at `action` before they use the positionals.
            result.action = Action::ShowHelp;
            return parsed;
        } else if (arg == "--version") {
            result.action = Action::ShowVersion;
            return parsed;
        } else if (arg == "--quiet") {
            result.options.quiet = true;
        } else if (arg == "--planar") {
            result.options.choice.planar = true;
        } else if (arg == "--geographic") {
            result.options.choice.geographic = true;
        } else {
            const std::size_t equals = arg.find('=');
            // Without an '=' the position is npos and substr returns the whole argument, so both
            // spellings share the lookup.
            const std::string name = arg.substr(0, equals);
            const ValueOption* option = find_value_option(name);
            if (option == nullptr) fail("unknown option '" + name + "'");
            if (equals != std::string::npos) {
                // The split is at the first '=', so "--where=name = 'Park'" passes on "name =
                // 'Park'" with its own equals sign intact.
                option->set(result.options, arg.substr(equals + 1));
            } else if (i + 1 < args.size()) {
                // The next argument is taken whatever it looks like, which is how "--json -"
                // works. It also means that "--runs --jobs" offers "--jobs" as the number of runs,
                // and the setter refuses it. Advancing i keeps the value out of the positionals.
                option->set(result.options, args[++i]);
            } else {
                fail(name + " needs a value");
            }
        }
    }
    // Tested after the loop, so the order in which the two switches appear doesn't matter.
    if (result.options.choice.planar && result.options.choice.geographic) fail("--planar and --geographic exclude each other");
    return parsed;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
    Arguments parsed = parse_arguments(args);
    // Help and version need no REGION, so they leave before the positionals are counted.
    if (parsed.command.action != Action::Run) return parsed.command;
    // Both entry points share one option table, so --radius parses here too and has to be turned
    // away explicitly.
    if (parsed.command.options.radius) fail("--radius belongs to 'polycover fewest'");
    parsed.command.options = from_positionals(parsed.command.options, parsed.positionals);
    return parsed.command;
}

CommandLine parse_fewest_command_line(const std::vector<std::string>& args) {
    Arguments parsed = parse_arguments(args);
    if (parsed.command.action != Action::Run) return parsed.command;
    Options& options = parsed.command.options;
    const std::vector<std::string>& positionals = parsed.positionals;
    if (positionals.empty()) fail("missing REGION");
    if (positionals.size() > 2) fail("unexpected argument '" + positionals[2] + "'");
    // Tested after the positionals are counted, so a bare "fewest" complains about REGION first.
    if (!options.radius) fail("missing --radius R, the radius to reach");
    check_region(positionals[0]);
    options.region = positionals[0];
    // Assigned even when FLAG is absent, because Options starts with constrained = true while
    // `fewest` defaults to false. The size test comes first and guards the access to
    // positionals[1].
    options.constrained = positionals.size() == 2 && constraint_flag(positionals[1]);
    return parsed.command;
}

// The synopsis of `verify` comes from its own command, so it is worded in one place; the line
// break after it is added here. The text ends with a line break.
std::string usage() {
    return "usage: polycover REGION N FLAG [--runs N] [--jobs J] [--time-limit SECONDS]\n"
           "                 [--total-time SECONDS] [--cycles K] [--seed S] [--json FILE]\n"
           "                 [--quiet] [--data-dir DIR] [--results-dir DIR] [--feature INDEX|all]\n"
           "                 [--layer NAME] [--where SQL] [--crs CRS]\n"
           "                 [--planar | --geographic] [--output-format NAME]\n"
           "                 [--fixed FILE] [--min-spacing D]\n"
           "                 [--sites-in FILE] [--sites-outside FILE]\n"
           "       polycover fewest REGION --radius R [FLAG] [the options of a start]\n"
           "       " +
           verify_usage() +
           "\n"
           "       polycover --help | --version\n";
}

// Starts with usage(), so the synopsis isn't written twice. The defaults quoted for --runs,
// --data-dir and --results-dir are plain text and must be changed together with the initial values
// in Options.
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
           "                       extension names; any other extension (.gpkg, .shp,\n"
           "                       .kml, .fgb, .gml, .csv, ...) is read through GDAL\n"
           "  N                    number of circles, a positive integer\n"
           "  FLAG                 0: centres may leave the region; any other integer:\n"
           "                       centres stay in it\n"
           "  --runs N             number of runs (default 10)\n"
           "  --jobs J             J threads: at most J runs at the same time, each\n"
           "                       in its own thread, and the threads the runs leave\n"
           "                       over shared among them for runs of more than 100\n"
           "                       circles (default: the cores this process may use)\n"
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
           "  --feature INDEX      the member, from 0, of a GeoJSON collection, or the id\n"
           "                       (FID, as a GIS shows it) of a layer's feature, that is\n"
           "                       the region (needed when several are polygons)\n"
           "  --feature all        every polygon of the collection or layer (after --where)\n"
           "                       as the parts of one region\n"
           "  --layer NAME         the layer of a file of several (a GeoPackage table, a\n"
           "                       KML folder)\n"
           "  --where SQL          only the layer's features meeting this condition on\n"
           "                       their attributes, e.g. \"name = 'Park'\" or \"fid = 3\"\n"
           "  --crs CRS            the coordinates' CRS (EPSG:XXXX, a PROJ string or WKT)\n"
           "                       instead of the file's (.prj, GeoPackage, EWKT SRID=)\n"
           "  --planar             the coordinates are plane coordinates, taken as they\n"
           "                       are (the default for a file without a geographic CRS)\n"
           "  --geographic         the coordinates are longitude/latitude in degrees on\n"
           "                       WGS 84, taken as they are (the default for GeoJSON and\n"
           "                       a geographic CRS); the region is solved in an azimuthal\n"
           "                       equidistant projection, radii are in metres\n"
           "  --output-format NAME also write the best placement in this GDAL vector\n"
           "                       format (GPKG, \"ESRI Shapefile\", FlatGeobuf, KML, ...)\n"
           "                       in the region's CRS, beside M.txt: layers region,\n"
           "                       centres and circles\n"
           "  --fixed FILE         existing sites that stay where they are: a placement\n"
           "                       file, WKT POINT/MULTIPOINT or GeoJSON points, in the\n"
           "                       region's coordinates; N counts the circles added (0:\n"
           "                       the covering radius of the sites alone), and every\n"
           "                       placement written lists the sites first, as \"x y fixed\"\n"
           "  --min-spacing D      no two centres, one at least new, closer than D (in\n"
           "                       the region's units, metres for longitude/latitude)\n"
           "  --sites-in FILE      centres only in the polygons of this region file (in\n"
           "                       the region's coordinates; with FLAG 1, only where\n"
           "                       they lie in the region); may be given again\n"
           "  --sites-outside FILE no centre in the polygons of this region file (a\n"
           "                       lake, a road, private land); may be given again\n"
           "  --help, --version    print this help or the version and exit\n"
           "\n"
           "fewest finds the fewest circles (besides --fixed sites) whose certified\n"
           "covering radius is at most R: it starts from the area's hexagon bound and the\n"
           "covering lattice's count, searches over N with a share of --total-time per\n"
           "start, writes each start's files as a start of that N would, and reports for\n"
           "N - 1 the best radius it reached (evidence, not proof). FLAG defaults to 0.\n"
           "\n"
           "verify reads a region file and a run or best-placement file and checks, by a\n"
           "route independent of the solver, that the circles cover the region at the\n"
           "radius the file claims (and, with --constraint, that every centre is in the\n"
           "region); exit status 0 when they do, 1 when not, 2 for unusable input.\n";
}

}  // namespace polycover
