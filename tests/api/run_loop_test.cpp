/*
 * Runs run_loop on a scripted solver instead of a real search, so the radius of each run, and with
 * it the statistics to expect, is known beforehand. The fixture passes run_loop the script's
 * solver, a results directory of its own and an event sink that keeps text. The tests then compare
 * the returned RunStatistics, what the solver saw in its RunContext, the event text and the files
 * left on disk. One test puts the real solver through the same loop with one job and with four,
 * and the last calls deviation directly.
 */
#include "api/run_loop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "search/run_schedule.h"
#include "support/file_problems.h"
#include "support/files.h"

namespace polycover {

namespace {

using test_support::read_file;
using test_support::TempDir;
using ::testing::HasSubstr;

// A solver that plays back a script: run k returns radii[k] with a placement
// that names the run, and records the context it was given.
struct ScriptedSolver {
    explicit ScriptedSolver(std::vector<double> script) : radii(std::move(script)) {}

    // Indexed by run number, so it needs an entry for each run asked for; infinity stands for a
    // run that found no covering.
    std::vector<double> radii;
    // This record and the two after it grow by one entry per run, without a lock, so a script
    // suits only runs made one after another.
    std::vector<int> runs_seen;
    std::vector<std::chrono::steady_clock::time_point> start_on_entry;
    std::vector<std::uint64_t> first_draws;
    std::chrono::milliseconds pretend_duration{0};

    // The first centre's x is the run number, so comparing best_centres shows which run won even
    // where radii are equal. There are two centres because the scripted tests ask for n = 2.
    static std::vector<Point> placement_of(int run) { return {{double(run), 0.5}, {0.25, 0.75}}; }

    // The returned function holds a pointer to this object, which must therefore outlive the
    // run_loop call that uses it.
    RunSolver solver() {
        return [this](const Region&, RunContext& context, int n) {
            EXPECT_EQ(n, 2);
            runs_seen.push_back(context.run);
            // Taken before the start is moved back below, so it is the clock value run_loop handed
            // over.
            start_on_entry.push_back(context.start);
            first_draws.push_back(context.seeds.next());
            // Looks to the clock as if the run took pretend_duration.
            context.start -= pretend_duration;
            return Covering{placement_of(context.run), radii.at(context.run)};
        };
    }
};

// Keeps every event as a line of text, in the order they came.
class RecordingEvents final : public RunEvents {
public:
    void run_started(int run, std::uint64_t seed) override {
        text_ += "RUN " + std::to_string(run) + "\nseed: " + std::to_string(seed) + "\n";
    }
    // Kind and phase are written as numbers; a test that looks for an event must build its text
    // with the same casts.
    void search_event(int, RunPhase phase, const SearchEvent& event) override {
        std::ostringstream line;
        line << "event " << static_cast<int>(event.kind) << " in phase " << static_cast<int>(phase) << ": "
             << event.seconds << " s\n";
        text_ += line.str();
    }
    // Adds no text, so improvements cannot break up the block of lines expected for a run.
    void improvement(int, RunPhase, double, double) override {}
    void run_finished(const RunRecord& record) override {
        std::ostringstream line;
        line << "final R: " << record.radius << "\n";
        text_ += line.str();
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

class RunLoop : public ::testing::Test {
protected:
    // The script's length sets the number of runs, and the seed is 3, the value from which the
    // tests work out the seeds they expect.
    RunStatistics run(ScriptedSolver& script) {
        RunSettings settings;
        settings.n = 2;
        settings.runs = static_cast<int>(script.radii.size());
        settings.seed = 3;
        return run_loop(region, settings, &files, console, script.solver());
    }

    // Declared before files, which is built from its path, and so destroyed after it.
    TempDir results;
    const Region region{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, false};
    const ResultFiles files{results.path().string(), "Square", {}, test_support::fail_on_file_problem()};
    RecordingEvents console;
};

struct StatisticsCase {
    const char* name;
    std::vector<double> radii;
    // Index into radii; it also names the placement expected as best_centres.
    int best_run;
    double mean_radius, worst_radius, radius_deviation;
};

TEST_F(RunLoop, BestAverageWorstAndPopulationSpread) {
    // In the population case the squared distances from 2.5 add up to 5, and 5 / 4 = 1.25, where a
    // sample deviation would divide by 3. In the last case the infinite run is left out: the mean
    // is (0.5 + 0.3) / 2 = 0.4, and both radii lie 0.1 from it.
    const std::vector<StatisticsCase> cases{
        {"all equal: the first run is the best", std::vector<double>(10, 0.25), 0, 0.25, 0.25, 0},
        {"lower by 1e-9 does not replace the best", {0.3, 0.4, 0.3 - 1e-9}, 0, 0.333333333, 0.4, 0.04714045231480545},
        {"lower by 2e-8 does", {0.3, 0.4, 0.3 - 2e-8}, 2, 0.33333332666666665, 0.4, 0.0471404567931491},
        {"population, not sample, deviation", {1, 2, 3, 4}, 0, 2.5, 4, std::sqrt(1.25)},
        {"worst is the plain maximum", {0.5, 0.2, 0.9, 0.1}, 3, 0.425, 0.9, 0.3112474899497183},
        {"a run without a covering counts in no radius figure",
         {0.5, std::numeric_limits<double>::infinity(), 0.3},
         2,
         0.4,
         0.5,
         0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSolver script(c.radii);
        const RunStatistics stats = run(script);
        EXPECT_EQ(stats.best_radius, c.radii[c.best_run]);
        EXPECT_EQ(stats.best_centres, ScriptedSolver::placement_of(c.best_run));
        // The list keeps each run's radius in run order, infinity included, though the figures
        // below leave that one out.
        EXPECT_EQ(stats.radii, c.radii);
        EXPECT_NEAR(stats.mean_radius, c.mean_radius, 1e-12);
        EXPECT_EQ(stats.worst_radius, c.worst_radius);
        EXPECT_NEAR(stats.radius_deviation, c.radius_deviation, 1e-15);
    }
}

TEST_F(RunLoop, TheMarginABetterRunNeedsGrowsWithTheRadius) {
    // One fixed margin could not pass these: 1e-5 less is too little at 3e4, while 1e-9 less is
    // enough at 3e-6. As shares of the radius these are about 3e-10 and 3e-4. A finite radius
    // replaces an infinite one.
    const std::vector<std::pair<std::vector<double>, int>> cases{
        {{3e4, 3e4 - 1e-5}, 0},    {{3e4, 3e4 - 1e-3}, 1}, {{3e-6, 3e-6 - 1e-9}, 1},
        {{3e-6, 3e-6 - 1e-15}, 0}, {{1e9, 2e9}, 0},        {{std::numeric_limits<double>::infinity(), 0.5}, 1},
    };
    for (const auto& [radii, best_run] : cases) {
        SCOPED_TRACE(radii[1]);
        ScriptedSolver script(radii);
        const RunStatistics stats = run(script);
        EXPECT_EQ(stats.best_radius, radii[best_run]);
        EXPECT_EQ(stats.best_centres, ScriptedSolver::placement_of(best_run));
    }
}

// Run 0 draws what a start seeded with the same value drew before runs had
// sequences of their own; the others draw from unrelated sequences.
TEST_F(RunLoop, GivesEveryRunItsNumberAFreshClockAndItsOwnSeeds) {
    ScriptedSolver script({0.5, 0.4, 0.45});
    const auto before = std::chrono::steady_clock::now();
    run(script);
    EXPECT_EQ(script.runs_seen, (std::vector<int>{0, 1, 2}));
    for (const auto& start : script.start_on_entry) EXPECT_GE(start, before);
    ASSERT_EQ(script.first_draws.size(), 3u);
    // Run 0 uses the seed 3 itself, while later runs start from run_start_value(3, k).
    EXPECT_EQ(script.first_draws[0], SeedSequence(3).next());
    for (int k : {1, 2}) EXPECT_EQ(script.first_draws[k], SeedSequence(run_start_value(3, k)).next());
    EXPECT_NE(script.first_draws[1], script.first_draws[0]);
    EXPECT_NE(script.first_draws[2], script.first_draws[1]);
    EXPECT_THAT(console.text(), HasSubstr("seed: " + std::to_string(run_start_value(3, 2)) + "\n"));
    EXPECT_THAT(console.text(), HasSubstr("RUN 0\n"));
    EXPECT_THAT(console.text(), HasSubstr("RUN 2\n"));
}

TEST_F(RunLoop, AveragesRunTimesAsPrintTimeMeasuresThem) {
    ScriptedSolver script({0.5, 0.4});
    // The solver moves the run's start back by this much, so the time measured from it is at least
    // 1.5 s without any sleep; the bound of 1.6 leaves 0.1 s for the real work.
    script.pretend_duration = std::chrono::milliseconds(1500);
    const RunStatistics stats = run(script);
    EXPECT_GE(stats.mean_seconds, 1.5);
    EXPECT_LT(stats.mean_seconds, 1.6);
    // The run's duration is reported once its search is over, as it closes.
    std::ostringstream duration;
    duration << "event " << static_cast<int>(SearchEvent::Kind::Elapsed) << " in phase "
             << static_cast<int>(RunPhase::Close) << ": 1.5 s\n";
    // One unbroken string, so it also checks the order: the seed, then the duration, then the
    // final radius, with nothing between.
    EXPECT_THAT(console.text(), HasSubstr("RUN 0\nseed: 3\n" + duration.str() + "final R: 0.5\n"));
}

// The best placement and the summary are the caller's (write_result_maps),
// so that they are written with the maps or not at all.
TEST_F(RunLoop, LogsEveryRunAndLeavesTheBestAndTheSummaryToTheCaller) {
    // These radii are exact in binary, so they can be compared for equality after the trip through
    // the log's text.
    ScriptedSolver script({0.5, 0.25, 0.375});
    const RunStatistics stats = run(script);

    std::istringstream log(read_file(results / "Square/2/log.txt"));
    std::vector<std::pair<int, double>> lines;
    int run_index;
    double radius, seconds;
    // Reading ends at the first field that does not parse, so a malformed line shows up as missing
    // entries in the comparison below.
    while (log >> run_index >> radius >> seconds) {
        lines.emplace_back(run_index, radius);
        EXPECT_GE(seconds, 0);
        EXPECT_LT(seconds, 5);
    }
    EXPECT_EQ(lines, (std::vector<std::pair<int, double>>{{0, 0.5}, {1, 0.25}, {2, 0.375}}));
    EXPECT_EQ(stats.n, 2);
    EXPECT_FALSE(std::filesystem::exists(results / "Square/2.txt"));
    EXPECT_FALSE(std::filesystem::exists(results / "Square/ResultSummary.txt"));
}

TEST_F(RunLoop, RunsWithoutACoveringLeaveNoBestAndNoSummary) {
    const double inf = std::numeric_limits<double>::infinity();
    ScriptedSolver script({inf, inf});
    const RunStatistics stats = run(script);
    EXPECT_FALSE(stats.best_radius);
    EXPECT_EQ(stats.records.size(), 2u);
    // With no finite radius to count, the figures are 0, not infinity or NaN.
    for (double figure : {stats.mean_radius, stats.worst_radius, stats.radius_deviation}) EXPECT_EQ(figure, 0);
    EXPECT_FALSE(std::filesystem::exists(results / "Square/2.txt"));
    EXPECT_FALSE(std::filesystem::exists(results / "Square/ResultSummary.txt"));
}

// Real searches in four threads at once give every run what it gives when
// the runs go one after another: each run has its own search and seeds.
TEST_F(RunLoop, ParallelRunsOfTheRealSolverMatchTheSequentialOnes) {
    const Region lshape{{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {}, true};
    std::vector<std::vector<RunRecord>> records;
    for (const int jobs : {1, 4}) {
        // A directory for each number of jobs keeps the two sets of results apart.
        TempDir dir;
        const ResultFiles own_files(dir.path().string(), "LShape", {}, test_support::fail_on_file_problem());
        RunSettings settings;
        settings.n = 4;
        settings.runs = 4;
        settings.jobs = jobs;
        settings.max_cycles = 1;
        settings.seed = 21;
        records.push_back(run_loop(lshape, settings, &own_files, console, solve_run).records);
    }
    ASSERT_EQ(records[0].size(), 4u);
    ASSERT_EQ(records[1].size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        // Records stand in run order, whichever of the parallel runs ends first.
        EXPECT_EQ(records[1][k].run, static_cast<int>(k));
        EXPECT_EQ(records[1][k].seed, records[0][k].seed);
        // Compared exactly, without a tolerance: the number of jobs must not change even the last
        // bit of a radius.
        EXPECT_EQ(records[1][k].radius, records[0][k].radius) << k;
        EXPECT_EQ(records[1][k].progress.improvements, records[0][k].progress.improvements) << k;
    }
}

// A stop before the runs begin leaves them all out: no best file, no
// summary, nothing from the solver.
TEST_F(RunLoop, StopBeforeTheRunsBeginPerformsNone) {
    ScriptedSolver script({0.5, 0.4});
    StopRequest stop;
    stop.request();
    RunSettings settings;
    settings.n = 2;
    settings.runs = 2;
    // Calls run_loop directly because the fixture's run passes no stop request.
    const RunStatistics stats = run_loop(region, settings, &files, console, script.solver(), &stop);
    EXPECT_TRUE(stats.records.empty());
    EXPECT_TRUE(script.runs_seen.empty());
    EXPECT_FALSE(std::filesystem::exists(results / "Square/ResultSummary.txt"));
}

TEST(Deviation, IsThePopulationStandardDeviationOfTheFirstNEntries) {
    // In the third case only 1 and 3 count: their mean is 2 and each lies 1 from it, so the 100
    // past n changes nothing. A single value gives 0, where dividing by n - 1 would divide by
    // zero.
    const std::vector<std::tuple<std::vector<double>, int, double>> cases{
        {{1, 2, 3, 4}, 4, std::sqrt(1.25)},
        {std::vector<double>(10, 0.25), 10, 0.0},
        {{1, 3, 100}, 2, 1.0},
        {{5}, 1, 0.0},
    };
    for (const auto& [values, n, expected] : cases) {
        EXPECT_DOUBLE_EQ(deviation(values, n), expected) << n;
    }
}

}  // namespace

}  // namespace polycover
