#include "search/run_schedule.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "output/result_files.h"
#include "search_fixture.h"
#include "support/file_problems.h"
#include "support/files.h"

namespace polycover {

namespace {

using search_test::bundled_region;
using search_test::covers;
using search_test::RecordingReporter;
using test_support::TempDir;

struct RunFile {
    double radius = NAN;
    std::vector<Point> points;
};

RunFile read_run_file(const std::string& path) {
    RunFile file;
    std::ifstream in(path);
    std::string label;
    double seconds;
    if (!(in >> label >> seconds >> label >> file.radius)) return {};
    double x, y;
    while (in >> x >> y) file.points.emplace_back(x, y);
    return file;
}

std::size_t count_lines(const std::string& path) {
    std::ifstream in(path);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

// One run of n circles on a bundled region, with its results in a fresh
// directory of its own and both contexts built over the same seeds and
// reporter.
struct ScheduleRun {
    ScheduleRun(const std::string& name, bool constrained, int circles, std::optional<long long> cycles,
                std::uint64_t seed = 12345)
        : region_name(name),
          region(bundled_region(name, constrained)),
          n(circles),
          seeds(seed),
          files(dir.path().string(), name, {}, test_support::fail_on_file_problem()),
          run{.run = 0,
              .start = std::chrono::steady_clock::now(),
              .max_cycles = cycles,
              .seeds = seeds,
              .files = &files,
              .reporter = reporter},
          search(region, seeds, reporter) {}
    ScheduleRun(const ScheduleRun&) = delete;
    ScheduleRun& operator=(const ScheduleRun&) = delete;

    std::string log_path() const { return dir / (region_name + "/" + std::to_string(n) + "/log.txt"); }

    // The run file, the returned placement and its radius agree, and the
    // placement covers at that radius.
    void expect_agreement(const Covering& returned) const {
        const std::string path = final_run_file_path(files.run_file_path(n, 0), returned.radius);
        const RunFile file = read_run_file(path);
        ASSERT_EQ(file.points.size(), returned.centres.size()) << path;
        EXPECT_NEAR(file.radius, returned.radius, 1e-14 * returned.radius);
        for (std::size_t i = 0; i < returned.centres.size(); ++i) {
            EXPECT_NEAR(file.points[i].x, returned.centres[i].x, 1e-14);
            EXPECT_NEAR(file.points[i].y, returned.centres[i].y, 1e-14);
        }
        EXPECT_TRUE(covers(region, file.points, file.radius + 1e-13));
        EXPECT_FALSE(std::filesystem::exists(files.run_file_path(n, 0)));
    }

    TempDir dir;
    std::string region_name;
    const Region region;
    int n;
    SeedSequence seeds;
    const ResultFiles files;
    RecordingReporter reporter;
    RunContext run;
    SearchContext search;
};

// Four centres (a, a), (1 - a, a), (1 - a, 1 - a), (a, 1 - a) cover the unit
// square at exactly a * sqrt(2) for 0.25 <= a < 0.5.
std::vector<Point> quad(double a) { return {Point(a, a), Point(1 - a, a), Point(1 - a, 1 - a), Point(a, 1 - a)}; }
double quad_radius(double a) { return a * std::sqrt(2.0); }
double quad_size(double r) { return r / std::sqrt(2.0); }

// Scripted phases: every covering is a quad; hop finds one at `hop_factor`
// times the radius it is asked for, like the basin hopping at 0.999 (when
// `hop_ok`), reduce multiplies the radius by `reduction`. Polish claims
// radius 0, which the schedule must not trust.
struct ScriptedSchedule {
    bool hop_ok = true;
    double reduction = 1.0;
    double hop_factor = 0.999;  // 1: the covering is found at the unreduced radius
    int hops = 0, reductions = 0, polishes = 0;
    std::vector<double> asked = {};  // the radii hop was asked for

    SchedulePhases phases() {
        return {
            [](int) {
                return RadiusEstimate{quad(0.3), 0.1};
            },
            [](int) { return quad(0.45); },
            [this](std::vector<Point> p) {
                ++polishes;
                return Covering{p, 0.0};
            },
            [this](const std::vector<Point>&, double r) -> std::optional<Covering> {
                ++hops;
                asked.push_back(r);
                if (!hop_ok) return std::nullopt;
                const double radius = hop_factor * r;
                return Covering{quad(quad_size(radius)), radius};
            },
            [this](Covering c) {
                ++reductions;
                const double radius = c.radius * reduction;
                return Covering{quad(quad_size(radius)), radius};
            },
        };
    }
};

TEST(RunSchedule, EachOutcomeOfACycleKeepsRunFileAndRadiusInAgreement) {
    struct Case {
        const char* what;
        bool hop_ok;
        double reduction;
        double final_radius;
        std::size_t log_lines;
        double hop_factor = 0.999;
    };
    const double r0 = quad_radius(0.3);
    const Case cases[] = {
        {"basin hopping fails: nothing logged", false, 1.0, r0, 0},
        {"no reduction", true, 1.0, 0.999 * r0, 1},
        // The small gain is adopted together with the reduction's placement and written.
        {"gain of 0.005 %", true, 0.99995, 0.99995 * 0.999 * r0, 2},
        {"gain of 1 %: polished, logged and written again", true, 0.99, 0.99 * 0.999 * r0, 2},
        // Not better than the best, so not logged, but still reduced from.
        {"covering at the unreduced radius, then a gain of 1 %", true, 0.99, 0.99 * r0, 1, 1.0},
        {"covering at the unreduced radius, no reduction", true, 1.0, r0, 0, 1.0},
        // A worse basin: its covering is not logged, its reduction below the best is.
        {"covering 0.5 % above the best, reduced below it", true, 0.99, 0.99 * 1.005 * r0, 1, 1.005},
        {"covering 0.5 % above the best, not reduced", true, 1.0, r0, 0, 1.005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScheduleRun run("Square", false, 4, 1);
        ScriptedSchedule script{.hop_ok = c.hop_ok, .reduction = c.reduction, .hop_factor = c.hop_factor};
        const Covering result = run_schedule(run.run, run.search, 4, script.phases());
        EXPECT_NEAR(result.radius, c.final_radius, 1e-12);
        run.expect_agreement(result);
        EXPECT_EQ(count_lines(run.log_path()), c.log_lines);
        // The first cycle aims below the best.
        ASSERT_EQ(script.asked.size(), 1u);
        EXPECT_NEAR(script.asked[0], r0, 1e-12);
        // Only a gain above 0.01 % is polished (the cycle's random start always is).
        EXPECT_EQ(script.polishes, c.reduction < 0.9999 ? 2 : 1);
        EXPECT_EQ(script.reductions, c.hop_ok ? 1 : 0);
    }
}

// A cycle after one that brought no gain hops with the slack above the best;
// a cycle after a gain aims below it again.
TEST(RunSchedule, CyclesAfterOneWithoutGainHopWithTheSlack) {
    ScheduleRun run("Square", false, 4, 4);
    ScriptedSchedule script;
    SchedulePhases phases = script.phases();
    const double r0 = quad_radius(0.3);
    // The hop's covering per cycle (none: it fails), whatever it is asked for.
    const std::optional<double> found[] = {0.95 * r0, std::nullopt, 0.9 * r0, std::nullopt};
    std::vector<double> asked;
    phases.hop = [&](const std::vector<Point>&, double r) -> std::optional<Covering> {
        const std::optional<double> radius = found[asked.size()];
        asked.push_back(r);
        if (!radius) return std::nullopt;
        return Covering{quad(quad_size(*radius)), *radius};
    };
    const Covering result = run_schedule(run.run, run.search, 4, phases);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_NEAR(asked[0], r0, 1e-12);
    EXPECT_NEAR(asked[1], 0.95 * r0, 1e-12);
    EXPECT_NEAR(asked[2], kCycleHopSlack * 0.95 * r0, 1e-12);
    EXPECT_NEAR(asked[3], 0.9 * r0, 1e-12);
    EXPECT_NEAR(result.radius, 0.9 * r0, 1e-12);
    run.expect_agreement(result);
}

TEST(RunSchedule, ClaimedCoveringsThatDoNotCoverAreDropped) {
    ScriptedSchedule base;
    SchedulePhases bad_hop = base.phases();
    bad_hop.hop = [](const std::vector<Point>& p, double r) -> std::optional<Covering> {
        return Covering{std::vector<Point>(p.size(), Point(0.1, 0.1)), 0.999 * r};
    };
    SchedulePhases nan_reduce = base.phases();
    nan_reduce.reduce = [](Covering c) {
        c.centres[0].x = NAN;
        c.radius = NAN;
        return c;
    };
    SchedulePhases lying_reduce = base.phases();
    lying_reduce.reduce = [](Covering c) {
        c.radius *= 0.5;  // claims half the radius, returns the same placement
        return c;
    };
    SchedulePhases short_hop = base.phases();
    short_hop.hop = [](const std::vector<Point>&, double r) -> std::optional<Covering> {
        return Covering{{Point(0.5, 0.5)}, 0.5 * r};  // three centres too few
    };
    SchedulePhases nan_initial = base.phases();
    nan_initial.initial = [](int) { return RadiusEstimate{std::vector<Point>(4, Point(NAN, 0.0)), 0.1}; };
    const double r0 = quad_radius(0.3);
    struct Expect {
        const char* what;
        SchedulePhases phases;
        double radius;
    };
    const Expect cases[] = {
        {"hop with coincident centres", bad_hop, r0},
        {"hop with too few centres", short_hop, r0},
        {"reduction to NaN", nan_reduce, 0.999 * r0},
        {"reduction that claims a radius it does not cover at", lying_reduce, 0.999 * r0},
        {"initial NaN: falls back to a polished random start", nan_initial, 0.999 * quad_radius(0.45)},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.what);
        ScheduleRun run("Square", false, 4, 1);
        const Covering result = run_schedule(run.run, run.search, 4, c.phases);
        EXPECT_NEAR(result.radius, c.radius, 1e-12);
        run.expect_agreement(result);
    }
}

TEST(RunSchedule, CycleBoundAndConsoleLines) {
    for (long long cycles : {0LL, 3LL}) {
        SCOPED_TRACE(cycles);
        ScheduleRun run("Square", false, 4, cycles);
        ScriptedSchedule script;
        const Covering result = run_schedule(run.run, run.search, 4, script.phases());
        // The scripted cycles take microseconds: after the first, their
        // headers fall within its second and are held back.
        const auto expected = static_cast<std::size_t>(std::min(cycles, 1LL));
        EXPECT_EQ(script.hops, cycles);
        EXPECT_EQ(run.reporter.count(SearchEvent::Kind::FirstCovering), 1u);
        EXPECT_EQ(run.reporter.count(SearchEvent::Kind::CycleStarted), expected);
        run.expect_agreement(result);
    }
}

// A relaxing run improves its best cycle by cycle and stops at the first
// cycle that does not, then refines; it never searches from random
// placements.
TEST(RunSchedule, RelaxationCyclesEndAtTheFirstWithoutGain) {
    ScheduleRun run("Square", false, 4, 10);
    ScriptedSchedule script;
    SchedulePhases phases = script.phases();
    int relaxations = 0;
    // Each relaxation shrinks the quad, down to a = 0.26 and no further.
    phases.relax = [&](const std::vector<Point>& points, double) {
        ++relaxations;
        const double a = std::max(0.26, points[0].x - 0.01);
        return RadiusEstimate{quad(a), quad_radius(a)};
    };
    const Covering result = run_schedule(run.run, run.search, 4, phases);
    EXPECT_EQ(script.hops, 0);
    EXPECT_EQ(script.reductions, 0);
    // 0.30 -> 0.26 in four cycles, the fifth brings nothing.
    EXPECT_EQ(relaxations, 5);
    EXPECT_NEAR(result.radius, quad_radius(0.26), 1e-12);
    run.expect_agreement(result);
}

TEST(RunSchedule, TimeOutStopsBeforeTheFirstCycle) {
    ScheduleRun run("Square", false, 4, std::nullopt);
    run.run.start = std::chrono::steady_clock::now() - std::chrono::hours(2);
    ScriptedSchedule script;
    const Covering result = run_schedule(run.run, run.search, 4, script.phases());
    EXPECT_EQ(script.hops, 0);
    EXPECT_NEAR(result.radius, quad_radius(0.3), 1e-12);
    run.expect_agreement(result);
}

// The whole schedule with the real phases, a few cycles each (a cycle near
// the optimum costs up to seconds, so the slow instances get none).
TEST(SolveRun, RealRunsWriteCoveringsAtTheirRadius) {
    struct Case {
        const char* region;
        bool constraint;
        int n;
        long long cycles;
    };
    const Case cases[] = {
        {"Square", false, 4, 2},     {"SquareHole", false, 4, 1}, {"Triangle", true, 3, 2}, {"LShape", true, 3, 2},
        {"SquareHoles", true, 4, 0}, {"Irregular", false, 5, 0},  {"Square", false, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.region) + " " + std::to_string(c.n));
        ScheduleRun run(c.region, c.constraint, c.n, c.cycles);
        const Covering result = solve_run(run.region, run.run, c.n);
        ASSERT_EQ(static_cast<int>(result.centres.size()), c.n);
        run.expect_agreement(result);
        if (c.n > 1) {
            EXPECT_EQ(run.reporter.count(SearchEvent::Kind::InitialRadius), 1u);
            // One header per cycle at most, and at least the first.
            const std::size_t headers = run.reporter.count(SearchEvent::Kind::CycleStarted);
            EXPECT_LE(headers, static_cast<std::size_t>(c.cycles));
            EXPECT_GE(headers, c.cycles > 0 ? 1u : 0u);
        }
        if (std::string(c.region) == "Square" && c.n == 4) {
            EXPECT_GE(result.radius, std::sqrt(2.0) / 4.0 - 1e-9);
        }
        if (c.n == 1) {
            EXPECT_NEAR(result.radius, std::sqrt(0.5), 1e-12);
        }
    }
}

TEST(SolveRun, SeededRunWithCycleBoundIsRepeatable) {
    Covering results[2];
    for (Covering& result : results) {
        ScheduleRun run("Triangle", true, 3, 2, 2024);
        result = solve_run(run.region, run.run, 3);
    }
    EXPECT_EQ(results[0].radius, results[1].radius);
    EXPECT_EQ(results[0].centres, results[1].centres);
}

}  // namespace

}  // namespace polycover
