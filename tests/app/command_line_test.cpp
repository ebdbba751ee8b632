/*
 * Checks the step from command-line words to settings without solving anything. Word lists go
 * through parse_command_line or parse_fewest_command_line, which either return an action with
 * Options or throw UsageError. The Options then go to locate_region, which turns the region word
 * into a path, a format and a name, and from there to cover_options, region_read_options and
 * concurrent_runs. Most tests are tables of rows run through one loop, with a trace or message
 * that prints the failing row. Two tests write small files under a temporary directory, because
 * there the outcome depends on what is on disk.
 */
#include "app/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/program.h"
#include "app/region_location.h"

namespace polycover {

namespace {

using ::testing::HasSubstr;
using Args = std::vector<std::string>;

// A command line that must be accepted, paired with the complete Options it must give, so that a
// row also shows that an option leaves the other compared fields alone.
struct GoodCase {
    Args args;
    Options expected;
};

// Starts from the Options that "Square 10 1" must give and lets the row change only what its extra
// words affect. Fields not set here keep the defaults of Options itself. The parameter is a plain
// function pointer, so a row's lambda cannot capture anything.
Options options_with(void (*change)(Options&)) {
    Options options;
    options.region = "Square";
    options.n = 10;
    options.constrained = true;
    change(options);
    return options;
}

// Compares field by field with EXPECT, so one run reports every compared field that differs. A
// field that is not listed goes unnoticed: fixed_file, min_spacing and radius are not compared
// here but asserted directly in the tests that set them. A new option needs a line here before a
// row can check it.
void expect_same(const Options& actual, const Options& expected) {
    EXPECT_EQ(actual.region, expected.region);
    EXPECT_EQ(actual.n, expected.n);
    EXPECT_EQ(actual.constrained, expected.constrained);
    EXPECT_EQ(actual.runs, expected.runs);
    EXPECT_EQ(actual.time_limit_seconds, expected.time_limit_seconds);
    EXPECT_EQ(actual.cycles, expected.cycles);
    EXPECT_EQ(actual.seed, expected.seed);
    EXPECT_EQ(actual.data_dir, expected.data_dir);
    EXPECT_EQ(actual.results_dir, expected.results_dir);
    EXPECT_EQ(actual.jobs, expected.jobs);
    EXPECT_EQ(actual.total_time_seconds, expected.total_time_seconds);
    EXPECT_EQ(actual.json, expected.json);
    EXPECT_EQ(actual.quiet, expected.quiet);
    EXPECT_EQ(actual.choice.feature, expected.choice.feature);
    EXPECT_EQ(actual.choice.layer, expected.choice.layer);
    EXPECT_EQ(actual.choice.where, expected.choice.where);
    EXPECT_EQ(actual.choice.crs, expected.choice.crs);
    EXPECT_EQ(actual.choice.planar, expected.choice.planar);
    EXPECT_EQ(actual.choice.geographic, expected.choice.geographic);
    EXPECT_EQ(actual.output_format, expected.output_format);
}

// Options may stand before, between or after the positionals, and a repeated option takes its last
// value: "--runs 2 --runs 5" gives 5. After "--" a word with a leading dash is a positional, which
// is how "-Odd" becomes a region.
TEST(CommandLine, AcceptsPositionalsAndOptionsInAnyOrder) {
    // FLAG counts as constrained for any integer other than zero: -1, 7 and even
    // 99999999999999999999, which no 64-bit integer holds, all give true, while "-0" gives false
    // like "0". Other rows sit exactly on a limit, such as N = 2147483647 and the largest unsigned
    // 64-bit seed, and must come through unchanged.
    const std::vector<GoodCase> cases{
        {{"Square", "10", "1"}, options_with([](Options&) {})},
        {{"Square", "10", "0"}, options_with([](Options& o) { o.constrained = false; })},
        {{"Square", "10", "-1"}, options_with([](Options&) {})},
        {{"Square", "10", "7"}, options_with([](Options&) {})},
        {{"--runs", "3", "Square", "10", "1"}, options_with([](Options& o) { o.runs = 3; })},
        {{"Square", "--runs=3", "10", "1"}, options_with([](Options& o) { o.runs = 3; })},
        {{"Square", "10", "1", "--time-limit", "60"}, options_with([](Options& o) { o.time_limit_seconds = 60; })},
        {{"Square", "10", "1", "--time-limit", "0.5"}, options_with([](Options& o) { o.time_limit_seconds = 0.5; })},
        {{"Square", "10", "1", "--cycles", "0"}, options_with([](Options& o) { o.cycles = 0; })},
        {{"Square", "10", "1", "--output-format", "ESRI Shapefile"},
         options_with([](Options& o) { o.output_format = "ESRI Shapefile"; })},
        {{"Square", "10", "1", "--seed", "18446744073709551615"},
         options_with([](Options& o) { o.seed = 18446744073709551615ULL; })},
        {{"Square", "2147483647", "99999999999999999999"}, options_with([](Options& o) { o.n = 2147483647; })},
        {{"Square", "10", "-99999999999999999999"}, options_with([](Options&) {})},
        {{"Square", "10", "-0"}, options_with([](Options& o) { o.constrained = false; })},
        {{"Square", "10", "1", "--cycles", "9223372036854775807"},
         options_with([](Options& o) { o.cycles = 9223372036854775807LL; })},
        {{"Square", "10", "1", "--total-time", "1e9", "--time-limit", "1e9"}, options_with([](Options& o) {
             // 1e9 seconds is the largest budget accepted for both options, so the limit itself is
             // inclusive; the refusal table holds the values beyond it.
             o.total_time_seconds = 1e9;
             o.time_limit_seconds = 1e9;
         })},
        {{"Square", "10", "1", "--data-dir", "/tmp/d", "--results-dir=out"}, options_with([](Options& o) {
             // One option is written with a space and the other with "=", and both spellings must
             // fill their field in the same way.
             o.data_dir = "/tmp/d";
             o.results_dir = "out";
         })},
        {{"--", "-Odd", "10", "1"}, options_with([](Options& o) { o.region = "-Odd"; })},
        {{"Square", "10", "1", "--runs", "2", "--runs", "5"}, options_with([](Options& o) { o.runs = 5; })},
        {{"Square", "10", "1", "--jobs", "3"}, options_with([](Options& o) { o.jobs = 3; })},
        {{"Square", "10", "1", "--total-time=0.25"}, options_with([](Options& o) { o.total_time_seconds = 0.25; })},
        {{"Square", "10", "1", "--json", "-", "--quiet"}, options_with([](Options& o) {
             // A lone "-" is taken as the value of --json although it begins with a dash, and
             // --quiet, which takes no value, must still be seen after it.
             o.json = "-";
             o.quiet = true;
         })},
        {{"Square", "10", "1", "--geographic"}, options_with([](Options& o) { o.choice.geographic = true; })},
        {{"--planar", "a.json", "10", "1"}, options_with([](Options& o) {
             // --planar takes no value, so the word after it has to remain the region and not be
             // swallowed.
             o.region = "a.json";
             o.choice.planar = true;
         })},
        {{"maps/park.geojson", "10", "1", "--feature", "3"}, options_with([](Options& o) {
             // A slash is allowed in REGION here because the word ends in a known file extension;
             // "a/b" without one is refused further down.
             o.region = "maps/park.geojson";
             o.choice.feature = 3;
         })},
        {{"maps/parks.gpkg", "10", "1", "--layer", "parks", "--where=name = 'North'", "--crs", "EPSG:32633"},
         options_with([](Options& o) {
             // The row writes --where=name = 'North', so the word must be split at its first "="
             // only. The later "=", the spaces and the quotes belong to the condition and arrive
             // untouched.
             o.region = "maps/parks.gpkg";
             o.choice.layer = "parks";
             o.choice.where = "name = 'North'";
             o.choice.crs = "EPSG:32633";
         })},
    };
    // The loop goes on after a mismatch, and the trace prints the words of the row at fault.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CommandLine parsed = parse_command_line(c.args);
        EXPECT_EQ(parsed.action, Action::Run);
        expect_same(parsed.options, c.expected);
    }
}

// Each command line is refused by `parse` with a one-line reason holding its text.
void expect_refused(CommandLine (*parse)(const Args&), const std::vector<std::pair<Args, const char*>>& cases) {
    // Taking the parser as a function pointer lets both command forms share this check. The reason
    // is matched as a substring, so a row may give just the part of the message it cares about.
    for (const auto& [args, reason] : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        try {
            parse(args);
            // Reached only when the parser returned normally. The failure is not fatal, so the
            // remaining rows are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            // Only UsageError is caught. An exception of another type leaves the loop and fails
            // the test, so a number that overflows must also be reported as a usage error.
            EXPECT_THAT(error.what(), HasSubstr(reason));
            EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
        }
    }
}

TEST(CommandLine, RefusesWhatCannotBeRunWithAOneLineReason) {
    // Out of range and not a number are different reasons, and the rows keep them apart.
    // 99999999999999999999 as N is "at most 2147483647", not "must be a positive integer", and
    // 1e999 is over the limit although a double cannot hold it. At the other end 1e-400 is too
    // small for a double and counts as not more than 0. Several rows lie one step past a limit:
    // 2147483648 for N, 1025 for --jobs, 18446744073709551616 for --seed.
    const std::vector<std::pair<Args, const char*>> cases{
        {{}, "missing REGION, N, FLAG"},
        {{"Square"}, "missing N, FLAG"},
        {{"Square", "10"}, "missing FLAG"},
        {{"Square", "10", "1", "extra"}, "unexpected argument 'extra'"},
        {{"Square", "ten", "1"}, "N must be a positive integer, got 'ten'"},
        {{"Square", "0", "1"}, "N must be at least 1, got '0'"},
        {{"Square", "-3", "1"}, "N must be at least 1, got '-3'"},
        {{"Square", "1.5", "1"}, "got '1.5'"},
        {{"Square", "10x", "1"}, "got '10x'"},
        {{"Square", "", "1"}, "N must be a positive integer"},
        {{"Square", "2147483648", "1"}, "N must be at most 2147483647, got '2147483648'"},
        {{"Square", "4000000000", "1"}, "N must be at most 2147483647, got '4000000000'"},
        {{"Square", "99999999999999999999", "1"}, "N must be at most 2147483647"},
        {{"Square", "-99999999999999999999", "1"}, "N must be at least 1"},
        {{"Square", "10", "yes"}, "FLAG must be an integer"},
        {{"Square", "10", "1", "--runs", "0"}, "--runs must be at least 1, got '0'"},
        {{"Square", "10", "1", "--runs", "4000000000"}, "--runs must be at most 2147483647, got '4000000000'"},
        {{"a.json", "10", "1", "--planar", "--geographic"}, "--planar and --geographic exclude each other"},
        {{"a.json", "10", "1", "--feature", "-1"}, "--feature must be at least 0, got '-1'"},
        {{"a.json", "10", "1", "--feature", "x"}, "--feature must be a non-negative integer"},
        {{"a.json", "10", "1", "--feature", "2147483648"}, "--feature must be at most 2147483647"},
        {{"a.gpkg", "10", "1", "--layer", ""}, "--layer must name a layer"},
        {{"a.gpkg", "10", "1", "--where="}, "--where must name a condition"},
        {{"a.gpkg", "10", "1", "--crs", ""}, "--crs must name a CRS"},
        {{"Square", "10", "1", "--runs", "many"}, "--runs must be a positive integer"},
        {{"Square", "10", "1", "--time-limit", "-1"}, "--time-limit must be at least 0 seconds, got '-1'"},
        {{"Square", "10", "1", "--time-limit", "soon"}, "--time-limit must be a non-negative"},
        {{"Square", "10", "1", "--time-limit", "inf"}, "--time-limit must be at most 1e9 seconds, got 'inf'"},
        {{"Square", "10", "1", "--time-limit", "1e10"}, "--time-limit must be at most 1e9 seconds, got '1e10'"},
        {{"Square", "10", "1", "--time-limit", "nan"}, "--time-limit must be a non-negative"},
        {{"Square", "10", "1", "--cycles", "-1"}, "--cycles must be at least 0, got '-1'"},
        {{"Square", "10", "1", "--cycles", "1.5"}, "--cycles must be a non-negative integer"},
        {{"Square", "10", "1", "--cycles", "9223372036854775808"}, "--cycles must be at most 9223372036854775807"},
        {{"Square", "10", "1", "--jobs", "0"}, "--jobs must be at least 1, got '0'"},
        {{"Square", "10", "1", "--jobs", "1025"}, "--jobs must be at most 1024, got '1025'"},
        {{"Square", "10", "1", "--jobs", "2147483648"}, "--jobs must be at most 1024"},
        {{"Square", "10", "1", "--jobs", "-2"}, "--jobs must be at least 1"},
        {{"Square", "10", "1", "--jobs", "many"}, "--jobs must be a positive integer"},
        {{"Square", "10", "1", "--jobs", "inf"}, "--jobs must be a positive integer"},
        {{"Square", "10", "1", "--jobs", "2.5"}, "--jobs must be a positive integer"},
        {{"Square", "10", "1", "--total-time", "0"}, "--total-time must be more than 0 seconds, got '0'"},
        {{"Square", "10", "1", "--total-time", "-5"}, "--total-time must be more than 0 seconds"},
        {{"Square", "10", "1", "--total-time", "1e-400"}, "--total-time must be more than 0 seconds"},
        {{"Square", "10", "1", "--total-time", "soon"}, "--total-time must be a positive"},
        {{"Square", "10", "1", "--total-time", "inf"}, "--total-time must be at most 1e9 seconds"},
        {{"Square", "10", "1", "--total-time", "9.3e9"}, "--total-time must be at most 1e9 seconds, got '9.3e9'"},
        {{"Square", "10", "1", "--total-time", "1e10"}, "--total-time must be at most 1e9 seconds, got '1e10'"},
        {{"Square", "10", "1", "--total-time", "1e308"}, "--total-time must be at most 1e9 seconds, got '1e308'"},
        {{"Square", "10", "1", "--total-time", "nan"}, "--total-time must be a positive"},
        {{"Square", "10", "1", "--total-time", "1e999"}, "--total-time must be at most 1e9 seconds, got '1e999'"},
        {{"Square", "10", "1", "--json="}, "--json must name a file"},
        {{"Square", "10", "1", "--output-format="}, "--output-format must name a GDAL vector format"},
        {{"Square", "10", "1", "--seed", "-1"}, "--seed must be at least 0, got '-1'"},
        {{"Square", "10", "1", "--seed", "one"}, "--seed must be an integer"},
        {{"Square", "10", "1", "--seed", "18446744073709551616"}, "--seed must be at most 18446744073709551615"},
        {{"Square", "10", "1", "--data-dir="}, "--data-dir must name a directory"},
        {{"Square", "10", "1", "--runs"}, "--runs needs a value"},
        {{"Square", "10", "1", "--bogus", "3"}, "unknown option '--bogus'"},
        {{"Square", "10", "1", "--bogus=3"}, "unknown option '--bogus'"},
        {{"-x", "Square", "10", "1"}, "unknown option '-x'"},
        {{"Square", "0", "1", "--fixed="}, "--fixed must name a file"},
        {{"Square", "10", "1", "--min-spacing", "-0.5"}, "--min-spacing must be a non-negative distance"},
        {{"Square", "10", "1", "--min-spacing", "inf"}, "--min-spacing must be a non-negative distance"},
        {{"Square", "10", "1", "--radius", "0.3"}, "--radius belongs to 'polycover fewest'"},
    };
    expect_refused(parse_command_line, cases);
}

// N = 0 is refused on its own but accepted once --fixed names a file, since the fixed sites can
// then do the covering alone.
TEST(CommandLine, FixedSitesLetNBeZero) {
    // The test creates no sites.wkt: parsing records the file name and does not need the file to
    // be there.
    const Options options =
        parse_command_line({"Square", "0", "1", "--fixed", "sites.wkt", "--min-spacing=0.2"}).options;
    EXPECT_EQ(options.n, 0);
    EXPECT_EQ(options.fixed_file, "sites.wkt");
    EXPECT_EQ(options.min_spacing, 0.2);
    // --fixed lowers the least N from 1 to 0 and no further.
    EXPECT_THROW(parse_command_line({"Square", "-1", "1", "--fixed", "sites.wkt"}), UsageError);
}

// This form has no N, because the number of circles is what is sought. The second positional is
// therefore FLAG, and leaving it out means unconstrained.
TEST(FewestCommandLine, TakesTheRegionTheRadiusAndAnOptionalFlag) {
    const Options plain = parse_fewest_command_line({"Square", "--radius", "0.35"}).options;
    EXPECT_EQ(plain.region, "Square");
    EXPECT_EQ(plain.radius, 0.35);
    EXPECT_FALSE(plain.constrained);
    // The "1" here is FLAG, where parse_command_line would read the same position as N.
    EXPECT_TRUE(parse_fewest_command_line({"Square", "1", "--radius=2", "--fixed", "f.txt"}).options.constrained);
    // --radius is required, and zero is refused as well as values that are not numbers. With N
    // gone, a third positional is already one too many.
    const std::vector<std::pair<Args, const char*>> cases{
        {{}, "missing REGION"},
        {{"Square"}, "missing --radius R"},
        {{"Square", "--radius", "0"}, "--radius must be a positive distance, got '0'"},
        {{"Square", "--radius", "nan"}, "--radius must be a positive distance"},
        {{"Square", "1", "2", "--radius", "1"}, "unexpected argument '2'"},
        {{"Square", "yes", "--radius", "1"}, "FLAG must be an integer"},
    };
    expect_refused(parse_fewest_command_line, cases);
}

TEST(CommandLine, RefusesRegionNamesThatLeaveTheirDirectories) {
    // These words have no usable file extension, so each would be looked up as a name inside the
    // data directory. Separators of either kind, a leading dot and an empty name are refused,
    // which keeps the path built from the name inside that directory.
    for (const std::string name : {"../Square", "a/b", "/etc/passwd", "a\\b", ".hidden", "..", ".", ""}) {
        SCOPED_TRACE(name);
        try {
            parse_command_line({name, "10", "1"});
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            EXPECT_THAT(error.what(), HasSubstr("REGION must be a plain name"));
            // The message must mention --data-dir, the option for reading named regions from
            // another directory.
            EXPECT_THAT(error.what(), HasSubstr("--data-dir"));
        }
    }
    // Two dots inside a name do not climb a directory, so only a leading dot counts against it.
    EXPECT_EQ(parse_command_line({"a..b", "1", "1"}).options.region, "a..b");
    // A path needs a known extension and a file name that does not start with a dot. In
    // "maps/.hidden.json" the name left after dropping the extension would be ".hidden", and
    // "../x/.wkt" has nothing before its extension.
    for (const std::string path : {"../x/.wkt", "a/b", "dir/", "maps/.hidden.json", "maps/.gpkg"}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(parse_command_line({path, "10", "1"}), UsageError);
    }
}

TEST(RegionLocation, APathIsReadInTheFormatOfItsExtensionAndANameFromTheDataDirectory) {
    struct Case {
        std::string region;
        RegionLocation expected;
    };
    // A bare name becomes data directory, name and ".txt"; a word with a known extension is used
    // as the path exactly as given, and the data directory plays no part. The extension is matched
    // whatever its case (".WKT", ".SHP"), and only the last one is dropped for the name, so
    // "park.v2.geojson" gives "park.v2".
    const std::vector<Case> cases{
        {"Square", {"../data/Square.txt", RegionFileFormat::Tagged, "Square"}},
        {"Square.txt", {"Square.txt", RegionFileFormat::Tagged, "Square"}},
        {"../maps/Park.WKT", {"../maps/Park.WKT", RegionFileFormat::Wkt, "Park"}},
        {"/srv/maps/park.v2.geojson", {"/srv/maps/park.v2.geojson", RegionFileFormat::GeoJson, "park.v2"}},
        {"site.json", {"site.json", RegionFileFormat::GeoJson, "site"}},
        {"./Holes.txt", {"./Holes.txt", RegionFileFormat::Tagged, "Holes"}},
        {"maps/parks.gpkg", {"maps/parks.gpkg", RegionFileFormat::Ogr, "parks"}},
        {"/srv/gis/Park.SHP", {"/srv/gis/Park.SHP", RegionFileFormat::Ogr, "Park"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.region);
        // The parser and locate_region must agree on what a region word may look like, so every
        // word located below has to be accepted by the parser first.
        EXPECT_NO_THROW(parse_command_line({c.region, "3", "1"}));
        const RegionLocation found = locate_region(c.region, "../data");
        EXPECT_EQ(found.path, c.expected.path);
        EXPECT_EQ(found.format, c.expected.format);
        EXPECT_EQ(found.name, c.expected.name);
    }
}

// A name with a dot names the data directory's region only when no file of
// that name is here and the data directory has it.
TEST(RegionLocation, ANameWithAnotherExtensionIsAFileUnlessOnlyTheDataDirectoryHasIt) {
    // The process id in the directory name keeps test processes that run at the same time out of
    // each other's files.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("polycover_layered_name_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "d");
    // The content is not a real GeoPackage and need not be: choosing the location depends on names
    // and on which files exist.
    std::ofstream(dir / "parks.gpkg") << "a GeoPackage";
    std::ofstream(dir / "d" / "Park.v2.txt") << "C 3 0 0 1 0 0 1";
    // With this file "parks.gpkg" is found in both places, so the first lookup shows that the file
    // in the current directory wins over the data directory.
    std::ofstream(dir / "d" / "parks.gpkg.txt") << "C 3 0 0 1 0 0 1";
    const std::filesystem::path before = std::filesystem::current_path();
    // The lookup of a relative name depends on the current directory, which belongs to the whole
    // process. The results are therefore collected first and checked only after the old directory
    // is back.
    std::filesystem::current_path(dir);
    std::vector<RegionLocation> found;
    for (const std::string region : {"parks.gpkg", "lakes.gpkg", "Park.v2"}) {
        found.push_back(locate_region(parse_command_line({region, "3", "1"}).options.region, "d"));
    }
    // Leave the directory before deleting it, so that the process does not stand in a removed
    // directory and later relative paths resolve as before.
    std::filesystem::current_path(before);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(found[0].path, "parks.gpkg");
    EXPECT_EQ(found[0].format, RegionFileFormat::Ogr);
    EXPECT_EQ(found[0].name, "parks");
    // "lakes.gpkg" exists in neither place and is still taken as a file, so an error about it
    // would name the path the user typed.
    EXPECT_EQ(found[1].path, "lakes.gpkg");
    EXPECT_EQ(found[1].format, RegionFileFormat::Ogr);
    // ".v2" is not a file here, but d/Park.v2.txt exists, so the whole word is the name and ".v2"
    // stays part of it.
    EXPECT_EQ(found[2].path, "d/Park.v2.txt");
    EXPECT_EQ(found[2].format, RegionFileFormat::Tagged);
    EXPECT_EQ(found[2].name, "Park.v2");
}

TEST(CommandLine, HelpAndVersionNeedNoOtherArgument) {
    EXPECT_EQ(parse_command_line({"--help"}).action, Action::ShowHelp);
    EXPECT_EQ(parse_command_line({"-h"}).action, Action::ShowHelp);
    // "Square" alone would be refused for its missing N and FLAG; --version has to take effect
    // before the positionals are counted.
    EXPECT_EQ(parse_command_line({"Square", "--version"}).action, Action::ShowVersion);
    // The help text contains the usage text whole, so the two cannot drift apart.
    EXPECT_THAT(help(), HasSubstr(usage()));
    for (const char* option : {"--runs", "--jobs", "--time-limit", "--total-time", "--cycles", "--seed", "--json",
                               "--quiet", "--data-dir", "--results-dir", "--feature", "--layer", "--where", "--crs",
                               "--planar", "--geographic", "--output-format"}) {
        EXPECT_THAT(usage(), HasSubstr(option));
        // The two leading spaces look for the option at the start of its own indented entry, since
        // the usage text inside the help would satisfy a search for the bare name.
        EXPECT_THAT(help(), HasSubstr(std::string("  ") + option));
    }
}

// First the defaults, then a command line that sets nearly everything. The expected numbers are
// written out, so changing a default means changing them here too.
TEST(CoverOptionsFromTheCommandLine, CarryTheLimitsIncludingDefaults) {
    const Options defaults = parse_command_line({"Holes", "5", "0"}).options;
    const CoverOptions plain = cover_options(defaults, locate_region(defaults.region, defaults.data_dir));
    EXPECT_EQ(plain.n, 5);
    EXPECT_EQ(plain.runs, 10);
    EXPECT_EQ(plain.time_limit_seconds, 3540);
    // Cycles and seed stay empty when not given, which keeps "not set" distinct from 0, a value
    // both options accept.
    EXPECT_FALSE(plain.cycles.has_value());
    EXPECT_FALSE(plain.constrained);
    EXPECT_FALSE(plain.seed.has_value());
    // --quiet arrives inverted: search_messages is true unless the option is given, as the second
    // half of the test shows.
    EXPECT_TRUE(plain.search_messages);
    EXPECT_FALSE(plain.geographic);
    EXPECT_EQ(plain.results_dir, "../results");
    // The results name and the region source come from the located region, not from the raw word:
    // "Holes" is read from "../data/Holes.txt" and its results go under "Holes".
    EXPECT_EQ(plain.results_name, "Holes");
    EXPECT_EQ(plain.region_source, "../data/Holes.txt");
    EXPECT_EQ(defaults.data_dir, "../data");
    // The defaults must also pass the solver's own validation, not just parse.
    EXPECT_NO_THROW(validate(plain));

    const Options given = parse_command_line({"Square", "5", "2", "--time-limit", "60", "--cycles", "3", "--runs", "4",
                                              "--seed", "42", "--data-dir", "d", "--results-dir", "r", "--quiet"})
                              .options;
    const CoverOptions settings = cover_options(given, locate_region(given.region, given.data_dir));
    EXPECT_EQ(settings.runs, 4);
    EXPECT_EQ(settings.time_limit_seconds, 60);
    EXPECT_EQ(settings.cycles, 3);
    // FLAG was given as 2, and any nonzero value means constrained.
    EXPECT_TRUE(settings.constrained);
    EXPECT_EQ(settings.seed, 42U);
    EXPECT_FALSE(settings.search_messages);
    EXPECT_EQ(settings.results_dir, "r");
    EXPECT_EQ(settings.region_source, "d/Square.txt");
}

// GeoJSON is longitude/latitude unless --planar; other formats only with
// --geographic: the reading options carry the override, the file the rest.
TEST(CoverOptionsFromTheCommandLine, GeographicByFormatOrFlag) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("polycover_geographic_rule_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The same closed ring, a hundredth of a degree on each side, goes into all the files as valid
    // longitude and latitude. Only the format and the options can then make the outcomes differ.
    const std::string polygon = "[[10, 50], [10.01, 50], [10.01, 50.01], [10, 50.01], [10, 50]]";
    std::ofstream(dir / "area.geojson") << R"({"type": "Polygon", "coordinates": [)" << polygon << "]}";
    std::ofstream(dir / "area.json") << R"({"type": "Polygon", "coordinates": [)" << polygon << "]}";
    std::ofstream(dir / "area.wkt") << "POLYGON ((10 50, 10.01 50, 10.01 50.01, 10 50.01, 10 50))";
    // The WKT rows start out planar, and either --geographic or a --crs that is itself
    // longitude/latitude turns them geographic.
    const std::vector<std::tuple<Args, bool>> cases{
        {{(dir / "area.geojson").string(), "3", "1"}, true},
        {{(dir / "area.json").string(), "3", "1", "--planar"}, false},
        {{(dir / "area.wkt").string(), "3", "1"}, false},
        {{(dir / "area.wkt").string(), "3", "1", "--geographic"}, true},
        {{(dir / "area.wkt").string(), "3", "1", "--crs", "EPSG:4326"}, true},
    };
    for (const auto& [args, geographic] : cases) {
        const Options options = parse_command_line(args).options;
        const RegionLocation location = locate_region(options.region, options.data_dir);
        // Unlike the tests above, this one reads the file, because whether a region is geographic
        // is known only after the options and the file's own format have been combined.
        const LoadedRings region = read_region(location.path, region_read_options(options, location));
        EXPECT_EQ(region.geographic, geographic) << ::testing::PrintToString(args);
        EXPECT_EQ(region.crs, geographic ? "EPSG:4326" : "") << ::testing::PrintToString(args);
    }
    std::filesystem::remove_all(dir);
}

// By default as many runs at once as the process has cores, but never more
// jobs than runs.
TEST(CoverOptionsFromTheCommandLine, JobsDefaultToTheCoresAndNeverExceedTheRuns) {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // The result is the smaller of jobs and runs: 8 jobs for 3 runs give 3, and 2 jobs for 8 runs
    // give 2. The first row gives no --jobs, yet a single run settles the answer on any machine.
    const std::vector<std::tuple<Args, int>> cases{
        {{"Square", "5", "1", "--runs", "1"}, 1},
        {{"Square", "5", "1", "--runs", "3", "--jobs", "8"}, 3},
        {{"Square", "5", "1", "--runs", "8", "--jobs", "2"}, 2},
    };
    for (const auto& [args, jobs] : cases) {
        const Options options = parse_command_line(args).options;
        EXPECT_EQ(concurrent_runs(cover_options(options, locate_region(options.region, options.data_dir))), jobs)
            << ::testing::PrintToString(args);
    }
    // With 1000 runs the number of runs is unlikely to be the limit, so the default taken from the
    // cores decides. It varies by machine and is checked as a range, not as a fixed number.
    const Options many = parse_command_line({"Square", "5", "1", "--runs", "1000"}).options;
    const int unbounded = concurrent_runs(cover_options(many, locate_region(many.region, many.data_dir)));
    EXPECT_GE(unbounded, 1);
    EXPECT_LE(unbounded, cores);
}

}  // namespace

}  // namespace polycover
