// Starts at the edges of what the options take and of where the results
// go, run as a user would: each ends with its expected status, and a start
// that exits 0 has written a best placement that `verify` accepts (with
// --constraint under the flag). None exits 0 without an answer.

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "started_process.h"
#include "support/files.h"

namespace polycover {

namespace {

using test_support::read_file;
using test_support::TempDir;
using ::testing::HasSubstr;

// Where the start's stdout goes.
enum class Stdout { File, FullDisk, ClosedPipe };

const std::string kUnitSquare = "C 4  0 0  1 0  1 1  0 1\n";
// The unit square less a hole that leaves a frame 1e-9 wide, valid to GEOS,
// and a triangle 1e-9 high: thinner than the solver's clipping grid and the
// certificate's area tolerance.
const std::string kThinFrame =
    "C 4  0 0  1 0  1 1  0 1\nH 4  1e-9 1e-9  0.999999999 1e-9  0.999999999 0.999999999  1e-9 0.999999999\n";
const std::string kSliver = "C 3  0 0  1 0  0.5 1e-9\n";

struct Case {
    std::string name;
    std::vector<std::string> args;  // after "region.txt", the unit square's file
    Stdout out;
    int status;
    std::string stderr_part;  // empty: anything
    bool placement;           // a best placement is written (always with status 0)
    bool constrained;         // verify it with --constraint
    std::string region = kUnitSquare;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The best placement of a start: n is its first argument, and a constrained
// start (a FLAG other than 0) names its own.
std::string placement_of(const Case& c) {
    const bool constrained = c.args.size() > 1 && c.args[1] != "0";
    return "results/region/" + c.args.front() + (constrained ? "-constrained" : "") + ".txt";
}

std::vector<Case> cases() {
    const std::vector<std::string> quick = {"--runs", "1", "--cycles", "1"};
    const auto with = [&quick](std::vector<std::string> args) {
        args.insert(args.end(), quick.begin(), quick.end());
        return args;
    };
    return {
        // Budgets whose clock ticks would overflow: refused, naming the limit.
        {"TotalTimeOf1e10", {"3", "1", "--total-time", "1e10"}, Stdout::File, 2, "at most 1e9 seconds", false, false},
        {"TotalTimeOf9p3e9", {"3", "1", "--total-time", "9.3e9"}, Stdout::File, 2, "at most 1e9 seconds", false, false},
        {"TotalTimeOf1e308", {"3", "1", "--total-time", "1e308"}, Stdout::File, 2, "at most 1e9 seconds", false, false},
        {"TimeLimitOf1e10", {"3", "1", "--time-limit", "1e10"}, Stdout::File, 2, "at most 1e9 seconds", false, false},
        {"CirclesAboveInt", {"4000000000", "1"}, Stdout::File, 2, "N must be at most 2147483647", false, false},
        {"RunsAboveInt",
         {"3", "1", "--runs", "4000000000"},
         Stdout::File,
         2,
         "--runs must be at most 2147483647",
         false,
         false},
        // The largest values taken are taken whole: the runs do run.
        {"TotalTimeAtTheLimit", with({"3", "1", "--total-time", "1e9"}), Stdout::File, 0, "", true, true},
        {"TimeLimitAtTheLimit", with({"3", "0", "--time-limit", "1e9"}), Stdout::File, 0, "", true, false},
        {"FlagBeyond64Bits", with({"3", "99999999999999999999"}), Stdout::File, 0, "", true, true},
        {"RunsAtTheLimitUnderABudget",
         {"3", "1", "--runs", "2147483647", "--cycles", "1", "--total-time", "1"},
         Stdout::File,
         0,
         "",
         true,
         true},
        {"CyclesAtTheLimit",
         {"3", "0", "--runs", "1", "--cycles", "9223372036854775807", "--time-limit", "0"},
         Stdout::File,
         0,
         "",
         true,
         false},
        // No run ends within the budget: no placement, and it says so.
        {"BudgetSpentBeforeAnyRun",
         {"3", "1", "--runs", "2", "--total-time", "1e-9"},
         Stdout::File,
         1,
         "no run ended within the budget",
         false,
         false},
        // The JSON document that cannot reach stdout fails the start.
        {"JsonIntoAFullDisk", with({"3", "1", "--json", "-"}), Stdout::FullDisk, 1,
         "cannot write the JSON document to stdout", true, false},
        {"JsonIntoAClosedPipe", with({"3", "1", "--json", "-"}), Stdout::ClosedPipe, 1,
         "cannot write the JSON document to stdout", true, false},
        // Regions thinner than every tolerance: solved, and the coverings
        // written are certified, so verify accepts them.
        {"ThinFrameTwentyCircles", {"20", "0", "--runs", "2", "--cycles", "1", "--total-time", "1"}, Stdout::File, 0, "",
         true, false, kThinFrame},
        {"ThinFrameFiveCirclesInside", {"5", "1", "--runs", "2", "--cycles", "1", "--total-time", "1"}, Stdout::File, 0,
         "", true, true, kThinFrame},
        {"SliverTwentyCircles", {"20", "0", "--runs", "1", "--cycles", "1", "--total-time", "1"}, Stdout::File, 0, "",
         true, false, kSliver},
    };
}

std::string quoted(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += " '" + arg + "'";
    return text;
}

int exit_status(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

// The start's exit status; its stderr goes to err.txt.
int start(const TempDir& dir, const Case& c) {
    std::vector<std::string> args{"region.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--results-dir", "results", "--quiet"});
    if (c.out == Stdout::ClosedPipe) {
        app_test::StartedProcess process(args, dir.path().string(), dir / "err.txt");
        process.close_stdout();
        return exit_status(process.wait_for(std::chrono::seconds(120)));
    }
    const std::string out = c.out == Stdout::FullDisk ? "/dev/full" : "out.txt";
    return exit_status(std::system(("cd '" + dir.path().string() + "' && '" POLYCOVER_EXECUTABLE "'" + quoted(args) +
                                    " >" + out + " 2>err.txt </dev/null")
                                       .c_str()));
}

class AnswerOrFailure : public ::testing::TestWithParam<Case> {};

TEST_P(AnswerOrFailure, EndsWithItsStatusAndExitsZeroOnlyWithACoveringVerifyAccepts) {
    const Case& c = GetParam();
    TempDir dir;
    test_support::write_file(dir / "region.txt", c.region);
    const int status = start(dir, c);
    const std::string err = read_file(dir / "err.txt");
    EXPECT_EQ(status, c.status) << err;
    EXPECT_THAT(err, HasSubstr(c.stderr_part));
    EXPECT_EQ(std::filesystem::exists(dir / placement_of(c)), c.placement);
    EXPECT_EQ(std::filesystem::exists(dir / "results/region/ResultSummary.txt"), c.placement);
    if (status != 0 || !c.placement) return;
    const int verified =
        std::system(("cd '" + dir.path().string() + "' && '" POLYCOVER_EXECUTABLE "' verify region.txt " + placement_of(c) +
                     (c.constrained ? " --constraint" : "") + " >verify.txt 2>&1")
                        .c_str());
    EXPECT_EQ(exit_status(verified), 0) << read_file(dir / "verify.txt");
}

INSTANTIATE_TEST_SUITE_P(Rows, AnswerOrFailure, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace

}  // namespace polycover
