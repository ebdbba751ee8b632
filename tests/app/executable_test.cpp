// The built executable, run as a user would, on the failures that must stop
// it before any run.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/files.h"

namespace {

using test_support::read_file;
using test_support::TempDir;
using ::testing::HasSubstr;

struct Outcome {
    int status;
    std::string out, err;
};

// Runs the executable inside `dir` with `args` (already shell-safe).
Outcome run_executable(const TempDir& dir, const std::string& args) {
    const std::string command = "cd '" + dir.path().string() + "' && '" POLYCOVER_EXECUTABLE "' " +
                                args + " >stdout.txt 2>stderr.txt </dev/null";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw)) << command;
    return {WEXITSTATUS(raw), read_file(dir / "stdout.txt"), read_file(dir / "stderr.txt")};
}

TEST(Executable, MissingRegionFilePrintsErrorNamesThePathAndFails) {
    TempDir dir;
    const Outcome outcome = run_executable(dir, "Absent 3 1 --data-dir data --results-dir results");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "ERROR\n");
    EXPECT_THAT(outcome.err, HasSubstr("cannot open region file data/Absent.txt"));
}

TEST(Executable, EmptyRegionFileFailsInsteadOfSearchingForever) {
    TempDir dir;
    const Outcome outcome = run_executable(
        dir, "EmptyFile 3 1 --data-dir '" POLYCOVER_FIXTURE_DIR "/regions' --results-dir results");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.err, HasSubstr("EmptyFile.txt: the border has 0 vertices"));
    EXPECT_FALSE(std::filesystem::exists(dir / "results/EmptyFile/3/log.txt"));
}

TEST(Executable, BadArgumentPrintsReasonAndUsageAndExitsWithTwo) {
    TempDir dir;
    const Outcome outcome = run_executable(dir, "Square 3 1 --runs none");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_THAT(outcome.err, HasSubstr("polycover: --runs must be a positive integer, got 'none'\n"
                                       "usage: polycover REGION N FLAG"));
}

}  // namespace
