/*
 * Runs the search schedule end to end and checks that its three results agree: the returned
 * centres, the global R and the run file. Most of the tests inject scripted phases whose radii are
 * known in closed form, so the outcome of a cycle can be predicted; the last two run the real
 * phases. The settings are globals, so each run starts with use(), which resets them and empties
 * the results directory. Changes to the clock or the seed have to come after that call.
 */
#include "search/algorithm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "problem/results.h"
#include "search_fixture.h"

namespace polycover {

namespace {

struct RunFile {
    double radius = NAN;
    std::vector<Point> points;
};

RunFile read_run_file(const std::string& path) {
    RunFile file;
    std::ifstream in(path);
    std::string label;
    double seconds;
    // A failed extraction can store 0 in the radius, so a fresh RunFile is returned, with a NaN
    // radius and no points, and the agreement check fails.
    if (!(in >> label >> seconds >> label >> file.radius)) return {};
    double x, y;
    while (in >> x >> y) file.points.emplace_back(x, y);
    return file;
}

std::size_t count_lines(const std::string& path) {
    // A log that doesn't exist counts as 0 lines, the same as an empty one.
    std::ifstream in(path);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// A region and an empty results directory for one run.
class ScheduleTest : public ::testing::Test {
protected:
    void use(const std::string& region, bool constraint, int n, std::optional<long long> cycles) {
        // Assigning the new scope directly would build it before the old one is destroyed, and the
        // old destructor would then undo the new settings.
        scope_.reset();  // its destructor restores the defaults
        scope_ = std::make_unique<RegionScope>(region, constraint);
        n_ = n;
        MAX_CYCLES = cycles;
        RESULTS_DIR = results_;
        std::filesystem::remove_all(results_);
        R = 0.0;
        TIME_START = std::chrono::steady_clock::now();
    }
    void TearDown() override {
        MAX_CYCLES.reset();
        RESULTS_DIR = "../results";
        std::filesystem::remove_all(results_);
    }
    // The name depends on R, so this is valid once the run has ended and R holds its final value.
    std::string final_path() const { return final_run_file_path(run_file_path(n_, 0), R); }
    std::string log_path() const { return results_ + "/" + Region + "/" + std::to_string(n_) + "/log.txt"; }

    // The run file, the returned placement and R agree, and the placement
    // covers at that radius.
    void expect_agreement(const std::vector<Point>& returned) const {
        const RunFile file = read_run_file(final_path());
        // Besides comparing the counts, this guards the indexing below; a failure leaves this
        // helper, not the calling test.
        ASSERT_EQ(file.points.size(), returned.size()) << final_path();
        EXPECT_NEAR(file.radius, R, 1e-14 * R);
        for (std::size_t i = 0; i < returned.size(); ++i) {
            EXPECT_NEAR(file.points[i].x, returned[i].x, 1e-14);
            EXPECT_NEAR(file.points[i].y, returned[i].y, 1e-14);
        }
        // The small margin absorbs the rounding of the coordinates and the radius in the file.
        EXPECT_TRUE(covers(file.points, file.radius + 1e-13));
        EXPECT_FALSE(std::filesystem::exists(run_file_path(n_, 0)));
    }

    std::unique_ptr<RegionScope> scope_;
    int n_ = 0;
    // One directory per test process: ctest runs the tests in parallel.
    std::string results_ = ::testing::TempDir() + "/polycover_search_" + std::to_string(::getpid()) + "_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

// Four centres (a, a), (1 - a, a), (1 - a, 1 - a), (a, 1 - a) cover the unit
// square at exactly a * sqrt(2) for 0.25 <= a < 0.5.
std::vector<Point> quad(double a) {
    // The square's corners lie a * sqrt(2) from the nearest centre and its middle (0.5 - a) *
    // sqrt(2), which is no farther as long as a is at least 0.25.
    return {Point(a, a), Point(1 - a, a), Point(1 - a, 1 - a), Point(a, 1 - a)};
}
double quad_radius(double a) { return a * std::sqrt(2.0); }
// Inverse of quad_radius, used to build a placement that just covers at a lowered R: 0.4243 gives
// a = 0.3.
double quad_size(double r) { return r / std::sqrt(2.0); }

// Scripted phases: every covering is a quad; hop lowers R like the basin
// hopping (by 0.999 when `hop_ok`), reduce multiplies R by `reduction`.
struct ScriptedSchedule {
    bool hop_ok = true;
    double reduction = 1.0;
    double hop_factor = 0.999;  // 1: the covering is found at the unreduced radius
    int hops = 0, reductions = 0, polishes = 0;

    // The lambdas capture this, so the script must outlive the phases made from it, copies
    // included.
    SchedulePhases phases() {
        return {
            [](int) { return std::make_pair(quad(0.3), 0.1); },
            [](int) { return quad(0.45); },
            [this](std::vector<Point> p) {
                ++polishes;
                return std::make_pair(p, 0.0);
            },
            [this](const std::vector<Point>& p) {
                ++hops;
                if (!hop_ok) return std::make_pair(p, 0);
                // R is lowered first, since the size of the returned quad is derived from it.
                R *= hop_factor;
                return std::make_pair(quad(quad_size(R)), 1);
            },
            [this](std::vector<Point>) {
                ++reductions;
                R *= reduction;
                return quad(quad_size(R));
            },
        };
    }
};

TEST_F(ScheduleTest, EachOutcomeOfACycleKeepsRunFileAndRInAgreement) {
    struct Case {
        const char* what;
        bool hop_ok;
        double reduction;
        double final_radius;
        std::size_t log_lines;
        double hop_factor = 0.999;
    };
    // About 0.42426; a hop lowers it to 0.42384, and a reduction by 0.99 then to 0.41960.
    const double r0 = quad_radius(0.3);
    const Case cases[] = {
        {"basin hopping fails: nothing logged", false, 1.0, r0, 0},
        {"no reduction", true, 1.0, 0.999 * r0, 1},
        // The small gain is adopted together with OERA's placement and written.
        {"gain of 0.005 %", true, 0.99995, 0.99995 * 0.999 * r0, 2},
        {"gain of 1 %: polished, logged and written again", true, 0.99, 0.99 * 0.999 * r0, 2},
        // Not better than the best, so not logged, but still reduced from.
        {"covering at the unreduced radius, then a gain of 1 %", true, 0.99, 0.99 * r0, 1, 1.0},
        {"covering at the unreduced radius, no reduction", true, 1.0, r0, 0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use("Square", false, 4, 1);
        // Aggregate initialization follows the order of the fields, so hop_factor has to stay the
        // third member.
        ScriptedSchedule script{c.hop_ok, c.reduction, c.hop_factor};
        const auto points = run_schedule(4, 0, script.phases());
        EXPECT_NEAR(R, c.final_radius, 1e-12);
        expect_agreement(points);
        EXPECT_EQ(count_lines(log_path()), c.log_lines);
        // Only a gain above 0.01 % is polished (the cycle's random start always is).
        EXPECT_EQ(script.polishes, c.reduction < 0.9999 ? 2 : 1);
    }
}

TEST_F(ScheduleTest, ClaimedCoveringsThatDoNotCoverAreDropped) {
    ScriptedSchedule base;
    // Each variant replaces one phase and keeps the others, which still point to base.
    SchedulePhases bad_hop = base.phases();
    bad_hop.hop = [](const std::vector<Point>& p) {
        // Four centres at (0.1, 0.1) leave the far corner about 1.27 away, well beyond the claimed
        // radius.
        R *= 0.999;
        return std::make_pair(std::vector<Point>(p.size(), Point(0.1, 0.1)), 1);
    };
    SchedulePhases nan_reduce = base.phases();
    nan_reduce.reduce = [](std::vector<Point> p) {
        // Comparisons with NaN are false, so a plain "worse than the best" test would not reject
        // this result.
        R = NAN;
        p[0].x = NAN;
        return p;
    };
    SchedulePhases lying_reduce = base.phases();
    lying_reduce.reduce = [](std::vector<Point> p) {
        R *= 0.5;  // claims half the radius, returns the same placement
        return p;
    };
    SchedulePhases short_hop = base.phases();
    short_hop.hop = [](const std::vector<Point>&) {
        R *= 0.5;
        return std::make_pair(std::vector<Point>{Point(0.5, 0.5)}, 1);  // three centres too few
    };
    SchedulePhases nan_initial = base.phases();
    nan_initial.initial = [](int) { return std::make_pair(std::vector<Point>(4, Point(NAN, 0.0)), 0.1); };
    const double r0 = quad_radius(0.3);
    struct Expect {
        SchedulePhases phases;
        double radius;
    };
    // A bad hop leaves the initial radius, a bad reduction leaves the one the hop reached, and a
    // bad initial placement leaves 0.999 * 0.6364 from the random start.
    const Expect cases[] = {
        {bad_hop, r0},
        {short_hop, r0},
        {nan_reduce, 0.999 * r0},
        {lying_reduce, 0.999 * r0},
        {nan_initial, 0.999 * quad_radius(0.45)},  // falls back to a polished random start
    };
    for (const Expect& c : cases) {
        use("Square", false, 4, 1);
        const auto points = run_schedule(4, 0, c.phases);
        EXPECT_NEAR(R, c.radius, 1e-12);
        expect_agreement(points);
    }
}

TEST_F(ScheduleTest, CycleBoundAndConsoleLines) {
    // With a bound of 0 no hop runs, yet the initial placement must still be written and agree
    // with R.
    for (long long cycles : {0LL, 3LL}) {
        use("Square", false, 4, cycles);
        ScriptedSchedule script;
        testing::internal::CaptureStdout();
        const auto points = run_schedule(4, 0, script.phases());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(script.hops, cycles);
        EXPECT_EQ(count_of(out, "Raw R: "), 1u);
        EXPECT_EQ(count_of(out, " --------------------------------------------------\n"), static_cast<std::size_t>(cycles));
        EXPECT_EQ(count_of(out, "find R: "), static_cast<std::size_t>(cycles));
        expect_agreement(points);
    }
}

TEST_F(ScheduleTest, TimeOutStopsBeforeTheFirstCycle) {
    use("Square", false, 4, std::nullopt);
    // Without a cycle bound the clock has to end the run. The start is moved back after use(),
    // which would otherwise overwrite it with the current time.
    TIME_START = std::chrono::steady_clock::now() - std::chrono::hours(2);
    ScriptedSchedule script;
    const auto points = run_schedule(4, 0, script.phases());
    EXPECT_EQ(script.hops, 0);
    EXPECT_NEAR(R, quad_radius(0.3), 1e-12);
    expect_agreement(points);
}

// The whole schedule with the real phases, a few cycles each (a cycle near
// the optimum costs up to seconds, so the slow instances get none).
TEST_F(ScheduleTest, RealRunsWriteCoveringsAtTheirRadius) {
    struct Case {
        const char* region;
        bool constraint;
        int n;
        long long cycles;
    };
    const Case cases[] = {
        {"Square", false, 4, 2},       {"SquareHole", false, 4, 1}, {"Triangle", true, 3, 2},
        {"LShape", true, 3, 2},        {"SquareHoles", true, 4, 0}, {"Irregular", false, 5, 0},
        {"Square", false, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.region) + " " + std::to_string(c.n));
        use(c.region, c.constraint, c.n, c.cycles);
        testing::internal::CaptureStdout();
        const auto points = ALGORITHM(c.n, 0);
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(static_cast<int>(points.size()), c.n);
        expect_agreement(points);
        if (c.n > 1) {
            EXPECT_EQ(count_of(out, "initial R = "), 1u);
            EXPECT_EQ(count_of(out, "find R: "), static_cast<std::size_t>(c.cycles));
        }
        // sqrt(2) / 4, about 0.3536, is the optimum for four circles on the unit square, so a
        // smaller R could not belong to a covering.
        if (std::string(c.region) == "Square" && c.n == 4) { EXPECT_GE(R, std::sqrt(2.0) / 4.0 - 1e-9); }
        // One centre does best in the middle of the square, sqrt(0.5) from each corner.
        if (c.n == 1) { EXPECT_NEAR(R, std::sqrt(0.5), 1e-12); }
    }
}

TEST_F(ScheduleTest, SeededRunWithCycleBoundIsRepeatable) {
    double radii[2];
    for (double& radius : radii) {
        use("Triangle", true, 3, 2);
        SEED = 2024;
        // Both are set again on each pass, so the second run does not continue from the counter
        // the first one left.
        SEED_COUNTER = 0;
        testing::internal::CaptureStdout();
        ALGORITHM(3, 0);
        testing::internal::GetCapturedStdout();
        radius = R;
    }
    // Exact equality is intended: the same draws and the same number of cycles must give the same
    // bits.
    EXPECT_EQ(radii[0], radii[1]);
}

}  // namespace

}  // namespace polycover
