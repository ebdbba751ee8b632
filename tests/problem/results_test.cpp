/*
 * Runs the result writers against a temporary directory and compares the files they leave, mostly
 * as exact text, so spacing, digit counts and file names are all pinned. The writers take their
 * location from the globals RESULTS_DIR and Region and their elapsed time from TIME_START, so
 * these must be set before a path is built or a file written. Failed writes are provoked with
 * obstacles in the directory tree and observed through captured error output, while the start-up
 * check is expected to throw instead. The standard deviation is tested apart, without files.
 */
#include "problem/results.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "problem/setup_error.h"
#include "problem/state.h"
#include "support/captured_output.h"
#include "support/files.h"
#include "support/problem_state.h"

namespace polycover {

namespace {

using test_support::CapturedOutput;
using test_support::entries;
using test_support::ProblemStateGuard;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Coordinates that show the 15-digit general notation: rounding, exponent
// forms, signs and integers.
const std::vector<Point> kAwkwardPoints{
    {1.0 / 3.0, 2.0 / 3.0}, {1e-20, -0.5}, {123456789012345678.0, 0}, {0.1, 100}};
// Must stay in step with kAwkwardPoints, one line per point. Fifteen significant digits turn
// 123456789012345678 into 1.23456789012346e+17, the last kept digit being rounded up.
const char* const kAwkwardLines =
    "0.333333333333333 0.666666666666667\n"
    "1e-20 -0.5\n"
    "1.23456789012346e+17 0\n"
    "0.1 100\n";

class ResultFiles : public ::testing::Test {
protected:
    // The members are built before this body runs, so the guard already exists when the globals
    // change, and as the first member it is destroyed last.
    ResultFiles() {
        RESULTS_DIR = results.path().string();
        Region = "Square";
    }

    // Built from the temporary directory and not from RESULTS_DIR, so it keeps naming the original
    // tree in tests that point RESULTS_DIR elsewhere.
    std::string region_dir() const { return results / "Square"; }

    ProblemStateGuard guard;
    TempDir results;
    CapturedOutput console{std::cout};
};

TEST_F(ResultFiles, RunFilePathsCarryRegionCirclesRunAndFinalRadius) {
    EXPECT_EQ(run_file_path(10, 3), region_dir() + "/10/Square_10_3.txt");
    // The radius goes before the extension with six fixed decimals, rounded or padded: 0.1234567
    // gives 0.123457 and 2 gives 2.000000.
    const std::vector<std::pair<double, const char*>> cases{
        {0.1234567, "a/Square_10_3_0.123457.txt"},
        {0.5, "a/Square_10_3_0.500000.txt"},
        {2, "a/Square_10_3_2.000000.txt"},
        {12345.25, "a/Square_10_3_12345.250000.txt"},
        {0.0000015, "a/Square_10_3_0.000002.txt"},
    };
    for (const auto& [r, expected] : cases) {
        EXPECT_EQ(final_run_file_path("a/Square_10_3.txt", r), expected) << r;
    }
}

TEST_F(ResultFiles, RunFileHoldsTimeRadiusAndCentres) {
    // Moving the start back 2.5 s makes the elapsed time predictable without sleeping. The upper
    // bound below leaves a second for a slow machine.
    TIME_START = std::chrono::steady_clock::now() - std::chrono::milliseconds(2500);
    const std::string path = run_file_path(4, 0);
    // In doubles 0.1 + 0.2 is slightly above 0.3, and fifteen digits must hide that and print 0.3.
    write(kAwkwardPoints, 0.1 + 0.2, path);

    const std::string content = read_file(path);
    // The time differs on each run, so its line is split off and checked as a range, and the rest
    // is compared exactly.
    const std::string time_line = content.substr(0, content.find('\n') + 1);
    ASSERT_THAT(time_line, StartsWith("Time: "));
    const double seconds = std::stod(time_line.substr(6));
    EXPECT_GE(seconds, 2.5);
    EXPECT_LT(seconds, 3.5);
    EXPECT_EQ(content.substr(time_line.size()), std::string("R: 0.3\n") + kAwkwardLines);
    EXPECT_THAT(console.text(), HasSubstr(" s\n")) << "print_time shows the elapsed time";
}

TEST_F(ResultFiles, RewritingTheRunFileReplacesItWholeAndLeavesNoTemporary) {
    const std::string path = run_file_path(4, 1);
    // The longer placement goes first, so anything left over from it would show after the shorter
    // one is written.
    write({{1, 1}, {2, 2}, {3, 3}}, 0.75, path);
    write({{5, 5}}, 0.5, path);
    EXPECT_THAT(read_file(path), HasSubstr("\nR: 0.5\n5 5\n"));
    EXPECT_THAT(read_file(path), ::testing::Not(HasSubstr("2 2")));
    EXPECT_THAT(entries(region_dir() + "/4"), ElementsAre("Square_4_1.txt"));
}

TEST_F(ResultFiles, RenameGivesTheRunFileItsFinalName) {
    const std::string path = run_file_path(4, 2);
    write({{1, 2}}, 0.25, path);
    // The file holds a measured time that cannot be predicted, so its text is saved first to show
    // that renaming leaves it untouched.
    const std::string before = read_file(path);
    rename(path, 0.25);
    EXPECT_THAT(entries(region_dir() + "/4"), ElementsAre("Square_4_2_0.250000.txt"));
    EXPECT_EQ(read_file(region_dir() + "/4/Square_4_2_0.250000.txt"), before);
}

TEST_F(ResultFiles, LogAppendsOneLinePerCall) {
    // The first argument only selects the directory; the line itself starts with the run number.
    log(7, 3, 0.25, 12.5);
    log(7, 4, 1.0 / 3.0, 3540.0001);
    EXPECT_EQ(read_file(region_dir() + "/7/log.txt"),
              "3 0.25 12.5\n"
              "4 0.333333333333333 3540.0001\n");
}

TEST_F(ResultFiles, BestPlacementFileIsNamedAfterThePointCountAndOverwritten) {
    // One point goes to 1.txt and four points to 4.txt. The third call therefore replaces the
    // second call's file and leaves the first alone.
    output_details({{9, 9}}, 7);
    output_details(kAwkwardPoints, 0.125);
    output_details({{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 0.5);
    EXPECT_EQ(read_file(region_dir() + "/4.txt"), "4   0.5\n0 0\n1 1\n2 2\n3 3\n");
    EXPECT_EQ(read_file(region_dir() + "/1.txt"), "1   7\n9 9\n");
    EXPECT_THAT(entries(region_dir()), ElementsAre("1.txt", "4.txt"));
}

TEST_F(ResultFiles, BestPlacementUsesFifteenDigits) {
    output_details(kAwkwardPoints, 2.0 / 3.0);
    EXPECT_EQ(read_file(region_dir() + "/4.txt"), std::string("4   0.666666666666667\n") + kAwkwardLines);
}

TEST_F(ResultFiles, SummaryAppendsOneTenDigitLinePerCall) {
    // Ten significant digits, not ten decimals: 1234567.891234 is written as 1234567.891.
    output_summary(5, 0.3, 0.31, 0.32, 0.01, 3540.5);
    output_summary(12, 1.0 / 3.0, 2.0 / 3.0, 1, 0, 1234567.891234);
    EXPECT_EQ(read_file(region_dir() + "/ResultSummary.txt"),
              "5 0.3 0.31 0.32 0.01 3540.5\n"
              "12 0.3333333333 0.6666666667 1 0 1234567.891\n");
}

TEST_F(ResultFiles, WriteFailuresAreReportedNamingTheFile) {
    // Each target is made unwritable by putting a directory or a plain file
    // where the program expects the other; that works even for root.
    std::filesystem::create_directories(region_dir() + "/3/log.txt");
    // The nested entry keeps this directory from being empty, so a finished temporary file cannot
    // take its place by a rename.
    std::filesystem::create_directories(region_dir() + "/3/Square_3_0.txt/inside");
    std::filesystem::create_directories(region_dir() + "/2.txt/inside");
    std::filesystem::create_directories(region_dir() + "/ResultSummary.txt");

    struct Failure {
        const char* name;
        std::function<void()> act;
        // The file the error message must name; for the rename this is the missing source, not the
        // final name.
        std::string path;
    };
    const std::vector<Failure> cases{
        {"log", [] { log(3, 0, 1, 1); }, region_dir() + "/3/log.txt"},
        {"run file", [] { write({{1, 1}}, 1, run_file_path(3, 0)); }, run_file_path(3, 0)},
        {"rename of a missing file", [] { rename(run_file_path(3, 9), 1); }, run_file_path(3, 9)},
        {"best placement", [] { output_details({{1, 1}, {2, 2}}, 1); }, region_dir() + "/2.txt"},
        {"summary", [] { output_summary(3, 1, 1, 1, 0, 1); }, region_dir() + "/ResultSummary.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture per case, so a message from an earlier failure cannot satisfy a later
        // check.
        CapturedOutput err(std::cerr);
        c.act();
        EXPECT_THAT(err.text(), HasSubstr("polycover: cannot"));
        EXPECT_THAT(err.text(), HasSubstr(c.path));
    }
    EXPECT_THAT(entries(region_dir() + "/3"), ElementsAre("Square_3_0.txt", "log.txt"))
        << "a failed replacement leaves no temporary behind";
}

TEST_F(ResultFiles, MissingDirectoriesAreCreatedAndAFileInTheWayIsReported) {
    // Neither level exists yet, so the log call has to create the whole chain down to the circle
    // count.
    RESULTS_DIR = results / "deeper/still";
    log(2, 0, 1, 1);
    EXPECT_EQ(read_file(results / "deeper/still/Square/2/log.txt"), "0 1 1\n");

    write_file(results / "blocker", "");
    // A plain file now stands where a parent directory is needed. The message is expected to name
    // the full directory wanted, not just the blocking file.
    RESULTS_DIR = results / "blocker";
    CapturedOutput err(std::cerr);
    output_summary(1, 1, 1, 1, 0, 1);
    EXPECT_THAT(err.text(), HasSubstr("cannot create directory " + results / "blocker/Square"));
}

TEST_F(ResultFiles, StartUpCheckCreatesTheDirectoriesOrNamesTheOneThatFails) {
    check_results_writable(6);
    EXPECT_TRUE(std::filesystem::is_directory(region_dir() + "/6"));
    EXPECT_TRUE(entries(region_dir() + "/6").empty()) << "the probe file is removed";

    write_file(results / "blocker", "");
    RESULTS_DIR = results / "blocker";
    try {
        // Unlike the writers, which report and return, this check must throw; the next line is
        // reached only if it did not.
        check_results_writable(6);
        ADD_FAILURE() << "accepted";
    } catch (const SetupError& error) {
        EXPECT_THAT(error.what(), HasSubstr(results / "blocker/Square"));
    }
}

TEST(Deviation, IsThePopulationStandardDeviationOfTheFirstNEntries) {
    // The squared differences are divided by n, not n - 1: for 1, 2, 3, 4 the mean is 2.5 and the
    // squares sum to 5, giving sqrt(5 / 4). With n = 2 the trailing 100 must be ignored, so 1 and
    // 3 give 1. A single entry gives 0.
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
