/*
 * Exercises the library's public calls as a caller would: checking options, reading regions and
 * placements, running the search with a callback, a stop source or a time budget, writing result
 * files and verifying coverings. The searches use small seeded options, and their radius is
 * compared with a known value, with verify or with a brute-force oracle that works from the
 * returned centres. Several stop tests take runs without a cycle bound instead, so that the stop
 * or budget under test is what ends them. Tests that touch files keep to temporary directories.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "api_fixtures.h"
#include "polycover/polycover.h"
#include "support/captured_output.h"
#include "support/coverage_oracle.h"
#include "support/files.h"

namespace polycover {

namespace {

using ::testing::StartsWith;

// An open ring: the first vertex is not repeated at the end.
const RegionRings kUnitSquare{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}};

using api_test::quick;

// Keeps the order and the number of vertices; a repeated closing vertex is passed on as it is.
std::vector<Point> points_of(const Ring& ring) {
    std::vector<Point> points;
    for (const Coordinate& c : ring) points.emplace_back(c.x, c.y);
    return points;
}

// Works the covering radius out from the centres alone, by brute force and not through verify, so
// that a wrong radius in a result cannot confirm itself. Only the border and the holes are handed
// over, so the region must have a single part.
double oracle_radius(const RegionRings& region, const std::vector<Coordinate>& centres) {
    std::vector<std::vector<Point>> holes;
    for (const Ring& hole : region.holes) holes.push_back(points_of(hole));
    return test_support::brute_force_covering_radius(points_of(region.border), holes, points_of(centres)).radius;
}

// One change to otherwise valid options, with the start of the refusal it must bring. Comparing
// only the start lets a case pin the field name alone, as "n: " does, or the whole message.
struct OptionsCase {
    const char* name;
    std::function<void(CoverOptions&)> change;
    const char* message_start;  // empty: valid
};

TEST(CoverOptions, ValidationNamesTheField) {
    // The bounds differ from field to field: zero is accepted for time_limit and cycles but
    // refused for total_time, and jobs has an upper limit of its own, 1024. NaN needs cases of its
    // own because every ordered comparison with it is false, so a plain range test can let it
    // through.
    const std::vector<OptionsCase> cases = {
        {"defaults with n", [](CoverOptions&) {}, ""},
        {"n zero", [](CoverOptions& o) { o.n = 0; }, "n: must be at least 1, got 0"},
        {"n negative", [](CoverOptions& o) { o.n = -3; }, "n: "},
        {"runs zero", [](CoverOptions& o) { o.runs = 0; }, "runs: must be at least 1"},
        {"jobs zero", [](CoverOptions& o) { o.jobs = 0; }, "jobs: must be at least 1"},
        {"jobs one", [](CoverOptions& o) { o.jobs = 1; }, ""},
        {"jobs above the limit", [](CoverOptions& o) { o.jobs = 1025; }, "jobs: must be at most 1024, got 1025"},
        {"time limit negative", [](CoverOptions& o) { o.time_limit_seconds = -1; }, "time_limit: "},
        {"time limit nan", [](CoverOptions& o) { o.time_limit_seconds = std::nan(""); }, "time_limit: "},
        {"time limit zero", [](CoverOptions& o) { o.time_limit_seconds = 0; }, ""},
        {"time limit at the limit", [](CoverOptions& o) { o.time_limit_seconds = kMostSeconds; }, ""},
        {"time limit above the limit", [](CoverOptions& o) { o.time_limit_seconds = 1e10; },
         "time_limit: must be at most 1e9 seconds, got 1e+10"},
        {"total time infinite", [](CoverOptions& o) { o.total_time_seconds = INFINITY; },
         "total_time: must be at most 1e9 seconds, got inf"},
        {"total time negative", [](CoverOptions& o) { o.total_time_seconds = -0.5; },
         "total_time: must be more than 0 seconds, got -0.5"},
        {"total time zero", [](CoverOptions& o) { o.total_time_seconds = 0; }, "total_time: must be more than 0"},
        {"total time nan", [](CoverOptions& o) { o.total_time_seconds = NAN; }, "total_time: must be a number"},
        {"total time overflowing clock ticks", [](CoverOptions& o) { o.total_time_seconds = 9.3e9; },
         "total_time: must be at most 1e9 seconds"},
        {"total time at the limit", [](CoverOptions& o) { o.total_time_seconds = kMostSeconds; }, ""},
        {"cycles negative", [](CoverOptions& o) { o.cycles = -1; }, "cycles: must be at least 0"},
        {"cycles at the limit", [](CoverOptions& o) { o.cycles = std::numeric_limits<long long>::max(); }, ""},
        {"n at the limit", [](CoverOptions& o) { o.n = std::numeric_limits<int>::max(); }, ""},
        {"cycles zero", [](CoverOptions& o) { o.cycles = 0; }, ""},
    };
    for (const OptionsCase& c : cases) {
        SCOPED_TRACE(c.name);
        CoverOptions options;
        // Set before the change, so that the cases for n overwrite it and the other cases are
        // judged by their own field.
        options.n = 3;
        c.change(options);
        if (std::string(c.message_start).empty()) {
            EXPECT_NO_THROW(validate(options));
            continue;
        }
        try {
            validate(options);
            // Reached only when validate lets a bad value pass. ADD_FAILURE records the failure
            // without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_THAT(error.what(), StartsWith(c.message_start));
        }
    }
}

struct RangeCase {
    const char* field;
    // With the 64-bit significand of x86, long double holds 18446744073709551615 exactly, which
    // double cannot. Only then is most + 1 a different number from most for the seed.
    long double least, most;
    // least_excluded means that the lower bound itself is refused; whole means that a fraction is
    // refused.
    bool least_excluded, whole;
};

// Each range takes its bounds and refuses what lies just beyond them, and a
// fraction where it wants a whole number, naming the bound it passed.
TEST(OptionFault, EveryRangeTakesItsBoundsAndNamesTheOneABadValuePasses) {
    const long double int_most = std::numeric_limits<int>::max();
    const std::vector<RangeCase> cases = {
        {"n", 1, int_most, false, true},
        {"runs", 1, int_most, false, true},
        {"jobs", 1, 1024, false, true},
        {"feature", 0, int_most, false, true},
        {"cycles", 0, static_cast<long double>(std::numeric_limits<long long>::max()), false, true},
        {"seed", 0, static_cast<long double>(std::numeric_limits<std::uint64_t>::max()), false, true},
        {"time_limit", 0, kMostSeconds, false, false},
        {"total_time", 0, kMostSeconds, true, false},
    };
    const long double inf = std::numeric_limits<long double>::infinity();
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.field);
        const std::optional<std::string> at_least = option_fault(c.field, c.least);
        if (c.least_excluded) {
            EXPECT_THAT(at_least.value_or(""), StartsWith("must be more than 0"));
            // The smallest positive double must pass, so the bound is zero itself and not some
            // small threshold above it.
            EXPECT_FALSE(option_fault(c.field, std::numeric_limits<double>::denorm_min()));
        } else {
            EXPECT_FALSE(at_least);
            EXPECT_THAT(option_fault(c.field, c.least - 1).value_or(""), StartsWith("must be at least "));
        }
        EXPECT_FALSE(option_fault(c.field, c.most));
        // A whole field is tried with the next integer. The times are tried a relative 1e-15 above
        // their limit, which at 1e9 seconds is about a microsecond.
        const long double beyond = c.whole ? c.most + 1 : c.most * (1 + 1e-15L);
        for (long double above : {beyond, inf}) {
            EXPECT_THAT(option_fault(c.field, above).value_or(""), StartsWith("must be at most "));
        }
        // Only the common start is compared, since the lower bound reads "at least" for some
        // fields and "more than" for others.
        EXPECT_THAT(option_fault(c.field, -inf).value_or(""), StartsWith("must be "));
        EXPECT_TRUE(option_fault(c.field, std::numeric_limits<long double>::quiet_NaN()));
        // The value lies within the range but has a fraction. For n it is 2.5, which must be
        // refused; for time_limit it is 1.5, which must pass. So a fault is expected exactly when
        // the field is whole.
        EXPECT_EQ(option_fault(c.field, c.least + 1.5L).has_value(), c.whole);
    }
    // 4e9 is above 2147483647, the largest int, and the seed below is 2^64, one more than the
    // largest 64-bit value. Both bounds must be written out in full digits, not rounded to an
    // exponent.
    EXPECT_EQ(option_fault("n", 4e9L), "must be at most 2147483647");
    EXPECT_EQ(option_fault("seed", 18446744073709551616.0L), "must be at most 18446744073709551615");
    EXPECT_EQ(option_fault("total_time", 1e10L), "must be at most 1e9 seconds");
    // A field name that is not known is an error of the calling code, so it throws instead of
    // coming back as a fault text.
    EXPECT_THROW(option_fault("width", 1), std::logic_error);
}

TEST(CoverRegion, UnusableRingsAreRejectedBeforeAnyRun) {
    // The second border lists three points, but the last repeats the first and leaves 2 distinct
    // ones. The third has three distinct points on one line, so it passes the count and fails on
    // its area. Holes are numbered from 0 in the messages.
    const std::vector<std::pair<RegionRings, const char*>> cases = {
        {{{{0, 0}, {1, 0}}, {}}, "region: the border has 2 distinct vertices"},
        {{{{0, 0}, {1, 0}, {0, 0}}, {}}, "region: the border has 2 distinct vertices"},
        {{{{0, 0}, {1, 1}, {2, 2}}, {}}, "region: the border encloses no area"},
        {{{{0, 0}, {1, 0}, {NAN, 1}}, {}}, "region: the border has a coordinate that is not finite"},
        {{kUnitSquare.border, {{{0.2, 0.2}, {0.4, 0.2}}}}, "region: hole 0 has 2 distinct vertices"},
    };
    for (const auto& [region, message] : cases) {
        SCOPED_TRACE(message);
        try {
            cover(region, quick(2));
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_THAT(error.what(), StartsWith(message));
        }
    }
}

// Rings in memory take the rule of a file: planar without a CRS, as they
// stand when the kind is given, and Web Mercator reprojected to the ground.
TEST(RingsInCrs, RingsInMemoryFollowTheRuleOfAFile) {
    const LoadedRings planar = rings_in_crs(kUnitSquare, std::nullopt, "");
    EXPECT_FALSE(planar.geographic);
    EXPECT_EQ(planar.crs, "");
    EXPECT_EQ(planar.rings.border.size(), 4u);
    // Compared exactly: the same seed on the same coordinates must replay the same search, and a
    // tolerance could hide a coordinate that was altered on the way.
    EXPECT_EQ(cover(planar.rings, quick(4)).radius, cover(kUnitSquare, quick(4)).radius);

    const RegionRings near_sixty{{{2777013, 8434417}, {2779013, 8434417}, {2779013, 8436417}, {2777013, 8436417}}, {}};
    // Giving false for the kind overrides what the CRS would suggest, so no conversion is reported
    // and the first x comes back unchanged.
    const LoadedRings taken = rings_in_crs(near_sixty, false, "EPSG:3857");
    EXPECT_FALSE(taken.geographic);
    EXPECT_EQ(taken.conversion, "");
    EXPECT_EQ(taken.rings.border[0].x, 2777013);
    const LoadedRings ground = rings_in_crs(near_sixty, std::nullopt, "EPSG:3857");
    EXPECT_TRUE(ground.geographic);
    EXPECT_EQ(ground.crs, "EPSG:4326");
    EXPECT_THAT(ground.conversion, ::testing::HasSubstr("reprojected from EPSG:3857"));
    // On the sphere of Web Mercator, with radius 6378137, the x of 2777013 is 0.4354 radians,
    // which is 24.946 degrees.
    EXPECT_NEAR(ground.rings.border[0].x, 24.946, 1e-3);
    EXPECT_NEAR(ground.rings.border[0].y, 60.15, 1e-2);
    // A 2 km Mercator square near latitude 60 is about 1 km on the ground.
    CoverOptions one = quick(1);
    one.geographic = true;
    // One circle must reach the corners from the middle, so its radius is half the diagonal. The
    // side on the ground is 2000 * cos(60.15°), about 995 m, which gives about 704 m. The
    // tolerance of 10 m takes up what the formula leaves out: the flattening of the earth and the
    // change of scale across the square.
    EXPECT_NEAR(cover(ground.rings, one).radius, 1000 / std::sqrt(2.0) * std::cos(60.15 * M_PI / 180) * 2, 10);

    // An unknown CRS and unusable rings are told apart by type: the first gives a
    // std::runtime_error, the second a std::invalid_argument.
    EXPECT_THROW(rings_in_crs(kUnitSquare, std::nullopt, "EPSG:nonsense"), std::runtime_error);
    EXPECT_THROW(rings_in_crs({{{0, 0}, {1, 0}}, {}}, std::nullopt, ""), std::invalid_argument);
}

TEST(Cover, ResultGeoJsonIsTheMapOfTheBestPlacement) {
    const test_support::TempDir dir;
    const RegionRings utm{{{500000, 5300000}, {502000, 5300000}, {502000, 5301000}, {500000, 5301000}}, {}};
    CoverOptions options = quick(3);
    // The CRS and the properties go into the map, so the same options must be given to cover and
    // to result_geojson for the two texts to agree.
    options.crs = "EPSG:32633";
    options.region_properties = R"({"name": "Field"})";
    options.results_dir = dir.path().string();
    const CoverResult result = cover(utm, options);
    ASSERT_EQ(result.best_files.size(), 4u);
    // Entry 1 of best_files is the GeoJSON map, so the order of that list matters here. The text
    // is compared whole, not parsed.
    EXPECT_EQ(result_geojson(utm, result.centres, result.radius, options), test_support::read_file(result.best_files[1]));
    EXPECT_THROW(result_geojson(utm, {}, 1.0, options), std::invalid_argument);
    options.crs = "EPSG:nonsense";
    EXPECT_THROW(result_geojson(utm, result.centres, result.radius, options), std::runtime_error);
}

// Each circle takes a quarter of the square with side 0.5 and must reach its corners, half a
// diagonal away: sqrt(0.5) / 2 = sqrt(2) / 4, about 0.3536. The search has to get there within the
// two cycles that quick allows.
TEST(Cover, UnitSquareWithFourCirclesHasTheKnownRadius) {
    const CoverResult result = cover(kUnitSquare, quick(4));
    EXPECT_NEAR(result.radius, std::sqrt(2.0) / 4.0, 1e-9);
    ASSERT_EQ(result.centres.size(), 4u);
    EXPECT_NEAR(oracle_radius(kUnitSquare, result.centres), result.radius, 1e-9);
    ASSERT_EQ(result.runs.size(), 1u);
    EXPECT_EQ(result.runs[0].radius, result.radius);
    // The run used up its two cycles, which is its normal end. That is why neither interrupted nor
    // budget_spent may be set.
    EXPECT_EQ(result.runs[0].cycles, 2);
    EXPECT_FALSE(result.interrupted);
    EXPECT_FALSE(result.budget_spent);
}

// Solves the same region with closed and then with open rings. Equal radii show that the repeated
// closing vertex changes nothing in the search.
TEST(Cover, ClosedRingsAndSeedsReplay) {
    RegionRings closed{{{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}}, {{{0.5, 0.4}, {0.7, 0.4}, {0.6, 0.6}, {0.5, 0.4}}}};
    CoverOptions options = quick(3);
    options.runs = 2;
    // With two runs going at once, either may finish first. Comparing them by index below
    // therefore also requires an order of runs that does not depend on the threads.
    options.jobs = 2;
    const CoverResult first = cover(closed, options);
    // The closing vertex has to go from the border and from the hole alike, or the second call
    // would still mix both forms.
    closed.border.pop_back();
    closed.holes[0].pop_back();
    const CoverResult second = cover(closed, options);
    ASSERT_EQ(first.runs.size(), 2u);
    ASSERT_EQ(second.runs.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(first.runs[k].seed, second.runs[k].seed);
        EXPECT_EQ(first.runs[k].radius, second.runs[k].radius);
    }
    EXPECT_EQ(first.seed, 1u);
    EXPECT_NEAR(oracle_radius(closed, first.centres), first.radius, 1e-9 * first.radius);
}

// Without a cycle bound the runs would go on for the whole time limit.
CoverOptions unbounded(int n) {
    CoverOptions options;
    options.n = n;
    // Twice as many runs as jobs: while the first two are going the others wait, so a result with
    // more than two runs shows that one was started after the stop.
    options.runs = 4;
    options.jobs = 2;
    // Far longer than the bounds the stop tests set themselves, so a run that ended only by this
    // limit would be noticed.
    options.time_limit_seconds = 600;
    options.seed = 7;
    return options;
}

// The lattice start is no improvement; the square's five circles improve on
// it in their first cycles. The total time only guards against a hang.
TEST(CoverStop, CallbackAnsweringFalseOnAnImprovementStopsTheRuns) {
    CoverOptions options = unbounded(5);
    options.total_time_seconds = 30;
    int improvements = 0;
    const CoverResult result = cover(kUnitSquare, options, [&improvements](const Progress& progress) {
        if (progress.kind == Progress::Kind::Improvement) ++improvements;
        // Every other event is answered with true, so the search goes on until the first
        // improvement.
        return progress.kind != Progress::Kind::Improvement;
    });
    EXPECT_TRUE(result.interrupted);
    EXPECT_FALSE(result.budget_spent);
    EXPECT_GE(improvements, 1);
    // Runs already going close with their best so far; no further run starts.
    ASSERT_GE(result.runs.size(), 1u);
    // Two is the number of jobs, and so the most runs that can be under way when the answer comes.
    EXPECT_LE(result.runs.size(), 2u);
    ASSERT_EQ(result.centres.size(), 5u);
    EXPECT_NEAR(oracle_radius(kUnitSquare, result.centres), result.radius, 1e-9);
}

// With a single job the runs follow one another. Run 0 ends by its cycle bound, the answer false
// is given on that event, and the other four must never begin. The call counts as interrupted
// although its one run was complete.
TEST(CoverStop, CallbackAnsweringFalseOnAFinishedRunStartsNoOther) {
    CoverOptions options = quick(4);
    options.runs = 5;
    options.jobs = 1;
    std::vector<int> finished;
    const CoverResult result = cover(kUnitSquare, options, [&finished](const Progress& progress) {
        if (progress.kind == Progress::Kind::RunFinished) finished.push_back(progress.run);
        return progress.kind != Progress::Kind::RunFinished;
    });
    EXPECT_EQ(finished, std::vector<int>{0});
    ASSERT_EQ(result.runs.size(), 1u);
    EXPECT_TRUE(result.interrupted);
}

TEST(CoverStop, StopSourceFromAnotherThreadStopsTheSearch) {
    // Declared before the thread that uses it. The std::jthread joins in its destructor, which
    // runs first, so the flag outlives its last use.
    StopSource stop;
    std::jthread stopper([&stop] {
        // Gives the search time to get going, so that the request meets runs under way.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    const CoverResult result = cover(kUnitSquare, unbounded(9), {}, &stop);
    // Generous for a slow machine, yet far below the 600 seconds at which the runs would end on
    // their own.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    EXPECT_TRUE(result.interrupted);
    EXPECT_FALSE(result.budget_spent);
    // The runs that were going close with their best, which is kept.
    EXPECT_GE(result.runs.size(), 1u);
    ASSERT_EQ(result.centres.size(), 9u);
    EXPECT_TRUE(verify(kUnitSquare, result.centres, result.radius).covers);
}

// The threads of this process, as the kernel lists them.
std::size_t thread_count() {
    // Each entry of this directory is one thread. It exists on Linux; where it is absent the
    // constructor throws std::filesystem::filesystem_error.
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

// The search reads the flag where it looks for a stop request: one job runs
// in the calling thread and no thread watches the flag, yet the run raised in
// ends soon after with the best it had, and no further run starts.
TEST(CoverStop, StopSourceIsReadByTheSearchWithoutAWatcherThread) {
    CoverOptions options = unbounded(5);
    options.jobs = 1;
    // Only a guard against a hang. budget_spent is checked to be false below, so an end through
    // this limit cannot pass for a stop.
    options.total_time_seconds = 120;
    StopSource stop;
    // Taken before the call, so that whatever threads the test program already has are part of the
    // number each event is compared with.
    const std::size_t threads_before = thread_count();
    std::vector<std::size_t> threads_during;
    std::optional<double> stopped_at;
    std::chrono::steady_clock::time_point raised;
    const CoverResult result = cover(
        kUnitSquare, options,
        [&](const Progress& progress) {
            threads_during.push_back(thread_count());
            // Only the first improvement raises the flag and starts the clock. Further ones may
            // follow before the search sees the request, and they must not move either value.
            if (progress.kind == Progress::Kind::Improvement && !stopped_at) {
                stopped_at = progress.radius;
                raised = std::chrono::steady_clock::now();
                stop.request_stop();
            }
            // Always true, so the callback's answer cannot be what stops the search.
            return true;
        },
        &stop);
    // raised gets its value together with stopped_at, so this has to hold before the time since
    // then means anything.
    ASSERT_TRUE(stopped_at.has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - raised, std::chrono::seconds(10));
    EXPECT_THAT(threads_during, ::testing::Each(threads_before));
    EXPECT_TRUE(result.interrupted);
    EXPECT_FALSE(result.budget_spent);
    ASSERT_EQ(result.runs.size(), 1u);
    ASSERT_EQ(result.centres.size(), 5u);
    // The run may still improve between the request and its end, but it must not return anything
    // worse than it had when the flag was raised.
    EXPECT_LE(result.radius, *stopped_at);
    EXPECT_NEAR(oracle_radius(kUnitSquare, result.centres), result.radius, 1e-9);
}

// Four runs without a cycle bound cannot finish in 0.3 seconds, so the budget must end them. The
// two flags tell the causes apart: a spent budget is not an interruption.
TEST(CoverStop, TotalTimeEndsTheCallAsABudget) {
    CoverOptions options = unbounded(9);
    options.total_time_seconds = 0.3;
    const CoverResult result = cover(kUnitSquare, options);
    EXPECT_TRUE(result.budget_spent);
    EXPECT_FALSE(result.interrupted);
    EXPECT_LT(result.seconds, 60.0);
}

TEST(CoverStop, ExceptionFromTheCallbackReachesTheCaller) {
    // The return type is written out because the body only throws. It would otherwise be deduced
    // as void, and the lambda would not fit a callback that returns bool.
    EXPECT_THROW(cover(kUnitSquare, quick(4), [](const Progress&) -> bool { throw std::logic_error("no"); }),
                 std::logic_error);
}

// Every file the program writes, and the run files named in the result hold
// placements that cover at the radius they claim.
TEST(CoverFiles, ResultsDirectoryGetsTheProgramsFiles) {
    test_support::TempDir results;
    CoverOptions options = quick(4);
    options.runs = 2;
    options.results_dir = results.path().string();
    options.results_name = "Square";
    const CoverResult result = cover(kUnitSquare, options);
    const std::filesystem::path dir = results.path() / "Square";
    // The log goes into a directory named after the number of circles, and the files of the best
    // placement carry the same number beside it.
    for (const char* name : {"4/log.txt", "ResultSummary.txt", "4.txt", "4.geojson", "4.svg"}) {
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    }
    EXPECT_EQ(result.file_failures, 0);
    ASSERT_EQ(result.runs.size(), 2u);
    for (const RunResult& run : result.runs) {
        // An assertion, because read_placement throws on an absent file and the failure would then
        // no longer name what was missing.
        ASSERT_TRUE(std::filesystem::exists(run.file)) << run.file;
        const Placement written = read_placement(run.file);
        EXPECT_TRUE(verify(kUnitSquare, written.centres, written.radius).covers) << run.file;
    }
    const Placement best = read_placement((dir / "4.txt").string());
    EXPECT_EQ(best.centres.size(), 4u);
    EXPECT_TRUE(verify(kUnitSquare, best.centres, best.radius).covers);
    // The centres come from the file and the radius from memory. Agreement to 1e-12 therefore
    // needs coordinates written with nearly all the digits of a double.
    EXPECT_NEAR(oracle_radius(kUnitSquare, best.centres), result.radius, 1e-12);
}

// A result file that cannot be written reaches the caller as an event naming
// it, not as text on stderr, and is counted; the maps' files are result files
// too, and the best file goes with them or not at all, and the summary after
// them. The call still returns the covering it found.
TEST(CoverFiles, FilesThatCannotBeWrittenAreToldAsEventsAndCounted) {
    // The name that is blocked, then the files that must be there all the same and those that must
    // be missing as a consequence.
    struct BlockedCase {
        const char* blocked;
        std::vector<const char*> written, left_out;
    };
    const std::vector<BlockedCase> cases{
        {"ResultSummary.txt", {"4.txt", "4.geojson", "4.svg"}, {}},
        {"4.svg", {}, {"4.txt", "4.geojson", "ResultSummary.txt"}},
    };
    for (const BlockedCase& c : cases) {
        SCOPED_TRACE(c.blocked);
        test_support::TempDir results;
        const std::filesystem::path dir = results.path() / "Square";
        // A directory where a file should go blocks it, even for root.
        std::filesystem::create_directories(dir / c.blocked / "inside");
        CoverOptions options = quick(4);
        options.runs = 1;
        options.results_dir = results.path().string();
        options.results_name = "Square";
        std::vector<std::string> problems;
        const auto look = [&](const Progress& event) {
            if (event.kind == Progress::Kind::FileProblem) problems.push_back(event.text);
            // Answers true even for a problem, so the call is never stopped and has to carry on by
            // itself.
            return true;
        };
        // Declared outside the inner block, which limits the capture of std::cerr to the call and
        // its check, while the result is still needed afterwards.
        CoverResult result;
        {
            const test_support::CapturedOutput errors(std::cerr);
            result = cover(kUnitSquare, options, look);
            EXPECT_EQ(errors.text(), "");
        }
        // One in both cases. When the SVG is blocked three more files are left out, but only the
        // file that failed is counted and told.
        EXPECT_EQ(result.file_failures, 1);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_THAT(problems[0], ::testing::HasSubstr((dir / c.blocked).string()));
        for (const char* name : c.written) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
        for (const char* name : c.left_out) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
        EXPECT_TRUE(verify(kUnitSquare, result.centres, result.radius).covers);
    }
}

// Points TMPDIR and the working directory at the given directories while it lives.
class ScopedPlace {
public:
    // Both settings belong to the whole process, so two of these must not overlap on different
    // threads. The old working directory is saved in the initialiser, before the body changes it.
    ScopedPlace(const std::filesystem::path& temporary, const std::filesystem::path& working)
        : working_(std::filesystem::current_path()) {
        const char* old = std::getenv("TMPDIR");
        // Copied before setenv runs, which may invalidate the pointer from getenv. The optional
        // stays empty when the variable was not set, and so tells that apart from an empty value.
        if (old != nullptr) temporary_ = old;
        ::setenv("TMPDIR", temporary.c_str(), 1);
        std::filesystem::current_path(working);
    }
    // Puts both settings back, also when the call under test throws. A variable that was not set
    // before is removed again, not left behind empty.
    ~ScopedPlace() {
        std::filesystem::current_path(working_);
        if (temporary_) {
            ::setenv("TMPDIR", temporary_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    // A copy would restore the same state a second time, possibly over a later change.
    ScopedPlace(const ScopedPlace&) = delete;
    ScopedPlace& operator=(const ScopedPlace&) = delete;

private:
    std::filesystem::path working_;
    std::optional<std::string> temporary_;
};

// Without a results directory nothing is written, neither where temporary
// files go nor where relative names would land, at no point of the call,
// and the result in memory is whole: every run, and a best placement that
// covers at its radius.
TEST(CoverFiles, WithoutAResultsDirectoryNothingIsWritten) {
    const test_support::TempDir temporary;
    const test_support::TempDir working;
    CoverOptions options = quick(4);
    options.runs = 2;
    // A name without a directory: it must not be enough to make files appear.
    options.results_name = "Square";
    int events_with_files = 0;
    const auto look = [&](const Progress&) {
        // Looked at on every event, so a file that is written and removed again before the call
        // returns is noticed too, if it exists while an event is told.
        if (!std::filesystem::is_empty(temporary.path()) || !std::filesystem::is_empty(working.path())) {
            ++events_with_files;
        }
        return true;
    };
    CoverResult result;
    {
        // Ends with the inner block, so the process is back in its own directory before the checks
        // and before the temporary directories are removed.
        const ScopedPlace place(temporary.path(), working.path());
        result = cover(kUnitSquare, options, look);
    }
    EXPECT_EQ(events_with_files, 0);
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
    EXPECT_TRUE(std::filesystem::is_empty(working.path()));
    EXPECT_EQ(result.file_failures, 0);
    ASSERT_EQ(result.runs.size(), 2u);
    for (const RunResult& run : result.runs) {
        EXPECT_EQ(run.file, "");
        // A later run takes the best's place only when it beats it by more
        // than the 1e-8 rounding margin.
        EXPECT_GE(run.radius, result.radius * (1 - 1e-8));
    }
    ASSERT_EQ(result.centres.size(), 4u);
    EXPECT_TRUE(verify(kUnitSquare, result.centres, result.radius).covers);
    EXPECT_NEAR(oracle_radius(kUnitSquare, result.centres), result.radius, 1e-12);
}

// A square of side 1000 far from the origin is solved scaled into the
// solver's frame; whatever reaches the caller is in the region's units.
TEST(CoverUnits, ResultsAndEventsAreInTheRegionsUnits) {
    // The offsets are much larger than the side, so a missing shift or scale on the way back shows
    // clearly. The expected radius is 1000 * sqrt(2) / 4, about 353.55.
    const double side = 1000.0;
    const double x = 500000.0, y = 4000000.0;
    const RegionRings square{{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}, {}};
    CoverOptions options = quick(4);
    options.search_messages = true;
    std::vector<Progress> events;
    const CoverResult result = cover(square, options, [&events](const Progress& event) {
        events.push_back(event);
        return true;
    });
    EXPECT_NEAR(result.radius, side * std::sqrt(2.0) / 4.0, 1e-9 * side);
    EXPECT_NEAR(oracle_radius(square, result.centres), result.radius, 1e-9 * side);

    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().kind, Progress::Kind::RunStarted);
    EXPECT_EQ(events.front().seed, result.runs[0].seed);
    EXPECT_EQ(events.back().kind, Progress::Kind::RunFinished);
    // Compared exactly: the event and the result must carry the same number, not two separate
    // conversions that differ by rounding.
    EXPECT_EQ(events.back().radius, result.runs[0].radius);
    // NaN stands for "none seen yet". A second initial radius fails the check in the loop, and if
    // none arrives the comparisons after the loop fail, since they are false for NaN.
    double initial = NAN;
    for (const Progress& event : events) {
        if (event.kind == Progress::Kind::Improvement) {
            // No improvement on the way may be better than the final radius. The relative 1e-12
            // leaves room for rounding in the change of units.
            EXPECT_GE(event.radius, result.radius * (1 - 1e-12));
            EXPECT_LT(event.radius, side);
        }
        if (event.kind == Progress::Kind::InitialRadius) {
            EXPECT_TRUE(std::isnan(initial)) << "one initial radius per run";
            EXPECT_EQ(event.phase, Progress::Phase::Start);
            initial = event.radius;
        }
    }
    EXPECT_GE(initial, result.radius * (1 - 1e-12));
    EXPECT_LT(initial, side);

    options.search_messages = false;
    // The second call appends to the same vector, so events left from the first would fail the
    // check below.
    events.clear();
    cover(square, options, [&events](const Progress& event) {
        events.push_back(event);
        return true;
    });
    // Without the search's messages only the runs' own events remain.
    for (const Progress& event : events) {
        EXPECT_TRUE(event.kind == Progress::Kind::RunStarted || event.kind == Progress::Kind::Improvement ||
                    event.kind == Progress::Kind::RunFinished)
            << static_cast<int>(event.kind);
    }
}

TEST(Verify, AcceptsTheKnownCoveringAndRejectsASmallerRadius) {
    const std::vector<Coordinate> centres{{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
    const double radius = std::sqrt(2.0) / 4.0;
    const Verification exact = verify(kUnitSquare, centres, radius);
    EXPECT_TRUE(exact.covers);
    EXPECT_NEAR(exact.covering_radius, radius, 1e-12);
    // The corner (0, 0) is exactly sqrt(2) / 4 from its nearest centre, so a radius 1% smaller
    // leaves it uncovered.
    EXPECT_FALSE(verify(kUnitSquare, centres, radius * 0.99).covers);
    // A radius of 10 covers the square many times over. What refuses this placement is the centre
    // at (2, 2), since the last argument demands that centres lie in the region.
    EXPECT_FALSE(verify(kUnitSquare, {{0.5, 0.5}, {2.0, 2.0}}, 10.0, true).covers);
    EXPECT_THROW(verify(kUnitSquare, centres, -1.0), std::invalid_argument);
}

// The witness is a point of the region as far from its nearest centre as
// the certified radius says.
TEST(Verify, NamesTheWitnessAndTheCentresOutside) {
    const std::vector<Coordinate> centres{{0.5, 0.5}, {2.0, 2.0}};
    const Verification verification = verify(kUnitSquare, centres, 1.0, true);
    const auto distance = [&verification](const Coordinate& c) {
        return std::hypot(verification.witness.x - c.x, verification.witness.y - c.y);
    };
    // Measured again from the witness itself, so the point and the radius reported with it must
    // belong together.
    EXPECT_NEAR(std::min(distance(centres[0]), distance(centres[1])), verification.covering_radius, 1e-12);
    // The corners of the square are sqrt(0.5), about 0.707, from its middle. The second centre is
    // sqrt(2) from the nearest corner, (1, 1), and so helps nowhere.
    EXPECT_NEAR(verification.covering_radius, std::sqrt(0.5), 1e-12);
    EXPECT_EQ(verification.outside, std::vector<std::size_t>{1});
    // The radius 1.0 is more than the 0.707 needed, so the refusal comes from the centre outside
    // alone.
    EXPECT_FALSE(verification.covers);
    // Without the demand the same centre is not listed.
    EXPECT_TRUE(verify(kUnitSquare, centres, 1.0, false).outside.empty());
}

TEST(ReadRegion, EveryFormatGivesTheSameRings) {
    test_support::TempDir dir;
    const std::string tagged = (dir.path() / "square.txt").string();
    const std::string wkt = (dir.path() / "square.wkt").string();
    // The same text as the .txt file under an extension that names no format, so the reader cannot
    // go by the name.
    const std::string tagged_without_extension = (dir.path() / "square.region").string();
    test_support::write_file(tagged, "C 4 0 0 2 0 2 2 0 2\nH 3 0.5 0.5 1 0.5 0.5 1\n");
    test_support::write_file(tagged_without_extension, "C 4 0 0 2 0 2 2 0 2\nH 3 0.5 0.5 1 0.5 0.5 1\n");
    test_support::write_file(wkt, "POLYGON ((0 0, 2 0, 2 2, 0 2, 0 0), (0.5 0.5, 1 0.5, 0.5 1, 0.5 0.5))");
    // The square of side 2 has area 4, and the hole is a right triangle with legs of 0.5, so 0.5 *
    // 0.5 / 2 = 0.125 goes off.
    const double area = 4.0 - 0.125;
    for (const std::string& path : {tagged, wkt, tagged_without_extension}) {
        SCOPED_TRACE(path);
        const RegionRings rings = read_region(path).rings;
        ASSERT_EQ(rings.holes.size(), 1u);
        // The shoelace sum, with the last vertex joined to the first. A repeated closing vertex
        // only adds a zero term, and the absolute value drops the direction of the ring, so the
        // check does not depend on how a format stores either.
        const auto twice_area = [](const Ring& ring) {
            double twice = 0;
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const Coordinate& a = ring[i];
                const Coordinate& b = ring[(i + 1) % ring.size()];
                twice += a.x * b.y - a.y * b.x;
            }
            return std::abs(twice);
        };
        EXPECT_DOUBLE_EQ((twice_area(rings.border) - twice_area(rings.holes[0])) / 2, area);
    }
    // A format given by the caller goes before the extension: the file is good WKT, but read as
    // tagged text it must fail.
    EXPECT_THROW(read_region(wkt, RegionFileFormat::Tagged), std::runtime_error);
}

TEST(ReadRegion, UnreadableAndUnusableFilesAreTold) {
    test_support::TempDir dir;
    const std::string line = (dir.path() / "line.txt").string();
    // Well formed as a file, but its three points lie on one line. It must be refused for its
    // shape, not reported as unreadable.
    test_support::write_file(line, "C 3 0 0 1 1 2 2\n");
    EXPECT_THROW(read_region((dir.path() / "absent.txt").string()), UnreadableRegionFile);
    // A directory exists but cannot be read as a region, and counts as unreadable just like a
    // missing file.
    EXPECT_THROW(read_region(dir.path().string()), UnreadableRegionFile);
    try {
        // The handlers below are tried in order. UnreadableRegionFile comes first, so that the
        // handler for std::runtime_error cannot take it and hide the wrong type.
        read_region(line);
        ADD_FAILURE() << "accepted";
    } catch (const UnreadableRegionFile&) {
        ADD_FAILURE() << "read as unreadable";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("encloses no area"));
    }
}

TEST(ReadRegion, FormatsAreNamedByTheExtension) {
    // Upper and lower case count the same, and a directory in front is ignored. A name without an
    // extension, or with nothing after the dot, gives no format.
    const std::vector<std::pair<const char*, std::optional<RegionFileFormat>>> cases{
        {"a.txt", RegionFileFormat::Tagged},
        {"dir/a.WKT", RegionFileFormat::Wkt},
        {"a.geojson", RegionFileFormat::GeoJson},
        {"a.json", RegionFileFormat::GeoJson},
        {"a.shp", RegionFileFormat::Ogr},
        {"maps/a.GPKG", RegionFileFormat::Ogr},
        {"a", std::nullopt},
        {"a.", std::nullopt},
    };
    // No file is created here, so the answer has to come from the text of the path.
    for (const auto& [path, format] : cases) EXPECT_EQ(region_file_format(path), format) << path;
}

TEST(ReadPlacement, BadFilesAreTold) {
    test_support::TempDir dir;
    const std::string bad = (dir.path() / "bad.txt").string();
    // The first line announces 2 centres at radius 0.5, but only one follows.
    test_support::write_file(bad, "2 0.5\n0.5 0.5\n");
    EXPECT_THROW(read_placement(bad), std::runtime_error);
    EXPECT_THROW(read_placement((dir.path() / "absent.txt").string()), std::runtime_error);
}

}  // namespace

}  // namespace polycover
