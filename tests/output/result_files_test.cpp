/*
 * Checks the files a start leaves on disk: run files, logs, best placements and the summary, down
 * to their exact bytes and names. The fixture gives each test a fresh results directory, a
 * ResultFiles for region "Square" and a sink that collects reported problems. A run file is
 * written under an interim name and later renamed to one that carries the radius; several tests
 * follow that path through rewrites, taken names, failures and interrupted starts. Interrupted
 * starts are imitated with hand-written files and with child processes that exit without cleaning
 * up.
 */
#include "output/result_files.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "output/durable_files.h"
#include "support/captured_output.h"
#include "support/files.h"

namespace polycover {

namespace {

using test_support::CapturedOutput;
using test_support::entries;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Coordinates that show the 15-digit general notation: rounding, exponent
// forms, signs and integers.
const std::vector<Point> kAwkwardPoints{{1.0 / 3.0, 2.0 / 3.0}, {1e-20, -0.5}, {123456789012345678.0, 0}, {0.1, 100}};
// The third x has 18 digits before the point, more than the 15 kept, so it switches to exponent
// form; 0.1 and 100 print short because general notation drops trailing zeros.
const char* const kAwkwardLines =
    "0.333333333333333 0.666666666666667\n"
    "1e-20 -0.5\n"
    "1.23456789012346e+17 0\n"
    "0.1 100\n";

// What result files told their sink, a line each.
class Problems {
public:
    // The returned function keeps a pointer to this object, so the object must outlive every
    // ResultFiles given the sink. The mutex allows problems to be reported from another thread
    // than the one reading them.
    FileProblemSink sink() {
        return [this](const std::string& problem) {
            const std::lock_guard lock(mutex_);
            text_ += problem + "\n";
        };
    }
    std::string text() const {
        const std::lock_guard lock(mutex_);
        return text_;
    }
    void clear() {
        const std::lock_guard lock(mutex_);
        text_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::string text_;
};

// The files of region "Square" in a fresh results directory. Writing result
// files prints nothing, not even its failures: those go to the sink.
class ResultFilesOnDisk : public ::testing::Test {
protected:
    // This runs after the body of each test on the fixture, while the members are still alive, so
    // each of those tests also checks that nothing was printed.
    void TearDown() override {
        EXPECT_EQ(console.text(), "");
        EXPECT_EQ(errors.text(), "");
    }

    std::string region_dir() const { return results / "Square"; }

    // Members are built in this order and destroyed in reverse: files needs the directory path and
    // the sink, so results and problems must come before it.
    TempDir results;
    Problems problems;
    const ResultFiles files{results.path().string(), "Square", {}, problems.sink()};
    CapturedOutput console{std::cout};
    CapturedOutput errors{std::cerr};
};

std::string file_name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The interim name is the start's own; the final name is the same for every
// start, with or without the start's tag in the interim name.
TEST_F(ResultFilesOnDisk, RunFilePathsCarryRegionCirclesRunAndFinalRadius) {
    const std::string interim = files.run_file_path(10, 3);
    EXPECT_EQ(std::filesystem::path(interim).parent_path(), region_dir() + "/10");
    EXPECT_THAT(file_name(interim), ::testing::MatchesRegex(R"(Square_10_3\.[0-9]+-[0-9a-f]{8}\.txt)"));
    EXPECT_EQ(final_run_file_path(interim, 0.5), region_dir() + "/10/Square_10_3_0.500000.txt");
    // A second object in the same process, with the same arguments, already has a different
    // interim name; the tag belongs to the object, not to the process alone.
    const ResultFiles second{results.path().string(), "Square", {}, problems.sink()};
    EXPECT_NE(second.run_file_path(10, 3), interim);
    EXPECT_EQ(final_run_file_path(second.run_file_path(10, 3), 0.5), final_run_file_path(interim, 0.5));
    // The dot inside the region name must survive: only a tag of the interim form is dropped
    // before the extension, not everything after the first dot.
    EXPECT_EQ(final_run_file_path("a/my.region_10_3.txt", 0.5), "a/my.region_10_3_0.500000.txt");
    // The radius goes into the name with six decimals, rounded and never in exponent form:
    // 0.1234567 gives 0.123457 and 0.0000015 gives 0.000002.
    const std::vector<std::pair<double, const char*>> cases{
        {0.1234567, "a/Square_10_3_0.123457.txt"}, {0.5, "a/Square_10_3_0.500000.txt"},
        {2, "a/Square_10_3_2.000000.txt"},         {12345.25, "a/Square_10_3_12345.250000.txt"},
        {0.0000015, "a/Square_10_3_0.000002.txt"},
    };
    for (const auto& [r, expected] : cases) {
        EXPECT_EQ(final_run_file_path("a/Square_10_3.txt", r), expected) << r;
    }
}

TEST_F(ResultFilesOnDisk, RunFileHoldsTimeRadiusAndCentres) {
    const std::string path = files.run_file_path(4, 0);
    // The sum 0.1 + 0.2 is slightly above 0.3 as a double; at 15 digits the excess disappears and
    // the file says 0.3.
    files.write_run_file(kAwkwardPoints, 0.1 + 0.2, 7.0 / 3.0, path);
    EXPECT_EQ(read_file(path), std::string("Time: 2.33333333333333\nR: 0.3\n") + kAwkwardLines);
}

TEST_F(ResultFilesOnDisk, RewritingTheRunFileReplacesItWholeAndLeavesNoTemporary) {
    const std::string path = files.run_file_path(4, 1);
    // The directory 4 comes from the first argument of run_file_path, not from the number of
    // points, so three points and then one go to the same file.
    files.write_run_file({{1, 1}, {2, 2}, {3, 3}}, 0.75, 1, path);
    files.write_run_file({{5, 5}}, 0.5, 2, path);
    EXPECT_EQ(read_file(path), "Time: 2\nR: 0.5\n5 5\n");
    EXPECT_THAT(entries(region_dir() + "/4"), ElementsAre(file_name(path)));
}

// A reader that opened the run file before it was rewritten goes on reading
// the old placement to its end: the new content arrives as a new file under
// the same name, never by overwriting the old one in place.
TEST_F(ResultFilesOnDisk, ReaderOfTheOldRunFileSeesItWhole) {
    const std::string path = files.run_file_path(4, 2);
    files.write_run_file({{1, 1}, {2, 2}, {3, 3}}, 0.75, 1, path);
    const std::string before = read_file(path);
    // Opening the stream ties it to the present file. Its content is read only after the rewrite
    // below, so an overwrite in place would show up in what it sees.
    std::ifstream reader(path, std::ios::binary);
    ASSERT_TRUE(reader);
    files.write_run_file({{5, 5}}, 0.5, 2, path);
    std::ostringstream seen;
    seen << reader.rdbuf();
    EXPECT_EQ(seen.str(), before);
    EXPECT_EQ(read_file(path), "Time: 2\nR: 0.5\n5 5\n");
}

TEST_F(ResultFilesOnDisk, RenameGivesTheRunFileItsFinalName) {
    const std::string path = files.run_file_path(4, 2);
    files.write_run_file({{1, 2}}, 0.25, 3, path);
    const std::string before = read_file(path);
    files.rename_run_file(path, 0.25);
    EXPECT_THAT(entries(region_dir() + "/4"), ElementsAre("Square_4_2_0.250000.txt"));
    EXPECT_EQ(read_file(region_dir() + "/4/Square_4_2_0.250000.txt"), before);
}

TEST_F(ResultFilesOnDisk, LogAppendsOneLinePerCall) {
    files.log(7, 3, 0.25, 12.5);
    files.log(7, 4, 1.0 / 3.0, 3540.0001);
    EXPECT_EQ(read_file(region_dir() + "/7/log.txt"),
              "3 0.25 12.5\n"
              "4 0.333333333333333 3540.0001\n");
}

TEST_F(ResultFilesOnDisk, BestPlacementFileIsNamedAfterThePointCountAndOverwritten) {
    files.write_best({{9, 9}}, 7);
    // kAwkwardPoints holds four points, so this goes to 4.txt and the next call, also with four
    // points, replaces it. The single point above has its own 1.txt, which stays.
    files.write_best(kAwkwardPoints, 0.125);
    files.write_best({{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 0.5);
    EXPECT_EQ(read_file(region_dir() + "/4.txt"), "4   0.5\n0 0\n1 1\n2 2\n3 3\n");
    EXPECT_EQ(read_file(region_dir() + "/1.txt"), "1   7\n9 9\n");
    EXPECT_THAT(entries(region_dir()), ElementsAre("1.txt", "4.txt"));
}

TEST_F(ResultFilesOnDisk, BestPlacementUsesFifteenDigits) {
    files.write_best(kAwkwardPoints, 2.0 / 3.0);
    EXPECT_EQ(read_file(region_dir() + "/4.txt"), std::string("4   0.666666666666667\n") + kAwkwardLines);
}

TEST_F(ResultFilesOnDisk, SummaryAppendsOneTenDigitLinePerCall) {
    // Ten significant digits, not ten decimals: 1234567.891234 becomes 1234567.891. The last
    // column is the constrained flag, 0 for these files.
    files.append_summary(5, 0.3, 0.31, 0.32, 0.01, 3540.5);
    files.append_summary(12, 1.0 / 3.0, 2.0 / 3.0, 1, 0, 1234567.891234);
    EXPECT_EQ(read_file(region_dir() + "/ResultSummary.txt"),
              "5 0.3 0.31 0.32 0.01 3540.5 0\n"
              "12 0.3333333333 0.6666666667 1 0 1234567.891 0\n");
}

// A constrained start of the same instance writes beside the free one, never
// over it: its own run directory, log and best files, and the flag ends its
// summary line.
TEST_F(ResultFilesOnDisk, FreeAndConstrainedStartsKeepTheirOwnFiles) {
    // The final argument marks the start as constrained. The suffix goes on the directory and the
    // best files, while the run file's own name stays the same.
    const ResultFiles constrained{results.path().string(), "Square", {}, problems.sink(), true};
    EXPECT_EQ(files.best_name(12), "12");
    EXPECT_EQ(constrained.best_name(12), "12-constrained");
    EXPECT_EQ(std::filesystem::path(constrained.run_file_path(12, 0)).parent_path(), region_dir() + "/12-constrained");
    EXPECT_THAT(file_name(constrained.run_file_path(12, 0)), ::testing::StartsWith("Square_12_0."));
    const std::vector<Point> one{{0.5, 0.5}};
    // best_files lists what this object has written, not what could be written, so it is empty
    // before the first write_best.
    EXPECT_TRUE(files.best_files().empty());
    EXPECT_TRUE(files.write_best(one, 0.75, {{"1.svg", "free"}}));
    // The extra pairs are a file name and its content, written beside the best placement;
    // best_files then lists the text file first and the extra ones after it.
    EXPECT_TRUE(constrained.write_best(one, 0.875, {{"1-constrained.svg", "kept"}}));
    files.log(1, 0, 0.75, 1);
    constrained.log(1, 0, 0.875, 2);
    files.append_summary(1, 0.75, 0.75, 0.75, 0, 1);
    constrained.append_summary(1, 0.875, 0.875, 0.875, 0, 2);
    EXPECT_EQ(read_file(region_dir() + "/1.txt"), "1   0.75\n0.5 0.5\n");
    EXPECT_EQ(read_file(region_dir() + "/1-constrained.txt"), "1   0.875\n0.5 0.5\n");
    EXPECT_EQ(read_file(region_dir() + "/1/log.txt"), "0 0.75 1\n");
    EXPECT_EQ(read_file(region_dir() + "/1-constrained/log.txt"), "0 0.875 2\n");
    EXPECT_EQ(read_file(region_dir() + "/ResultSummary.txt"), "1 0.75 0.75 0.75 0 1 0\n1 0.875 0.875 0.875 0 2 1\n");
    EXPECT_THAT(constrained.best_files(),
                ElementsAre(region_dir() + "/1-constrained.txt", region_dir() + "/1-constrained.svg"));
}

// Two instances' files under one results directory stay apart.
TEST_F(ResultFilesOnDisk, EveryFileIsInTheFilesCoordinatesThroughTheMap) {
    // A point is scaled and then shifted: x = 0.5 becomes 500000 + 1024 * 0.5 = 500512. A radius
    // is only scaled, 0.125 * 1024 = 128, and times are left alone. These values are exact in
    // binary, so the expected text has no rounding in it.
    const ResultFiles mapped(results.path().string(), "Far", CoordinateMap{Point(500000, 4000000), 1024, {}, {}},
                             problems.sink());
    const std::string run = mapped.run_file_path(2, 0);
    mapped.write_run_file({{0.5, 0.25}, {0, 1}}, 0.125, 1.5, run);
    EXPECT_EQ(read_file(run), "Time: 1.5\nR: 128\n500512 4000256\n500000 4001024\n");
    mapped.rename_run_file(run, 0.125);
    EXPECT_TRUE(std::filesystem::exists(results / "Far/2/Far_2_0_128.000000.txt"));
    mapped.log(2, 0, 0.125, 1.5);
    EXPECT_EQ(read_file(results / "Far/2/log.txt"), "0 128 1.5\n");
    mapped.write_best({{0.5, 0.25}, {0, 1}}, 0.125);
    EXPECT_EQ(read_file(results / "Far/2.txt"), "2   128\n500512 4000256\n500000 4001024\n");
    // The three radii and their deviation are lengths and take the scale, 0.0625 becoming 64; the
    // time 3 does not.
    mapped.append_summary(2, 0.125, 0.25, 0.5, 0.0625, 3);
    EXPECT_EQ(read_file(results / "Far/ResultSummary.txt"), "2 128 256 512 64 3 0\n");
}

TEST_F(ResultFilesOnDisk, EachRegionWritesUnderItsOwnDirectory) {
    const ResultFiles other(results.path().string(), "LShape", {}, problems.sink());
    files.log(3, 0, 1, 1);
    other.log(3, 0, 2, 2);
    EXPECT_EQ(std::filesystem::path(other.run_file_path(3, 1)).parent_path(), results / "LShape/3");
    EXPECT_THAT(file_name(other.run_file_path(3, 1)), ::testing::StartsWith("LShape_3_1."));
    EXPECT_EQ(read_file(region_dir() + "/3/log.txt"), "0 1 1\n");
    EXPECT_EQ(read_file(results / "LShape/3/log.txt"), "0 2 2\n");
}

TEST_F(ResultFilesOnDisk, WriteFailuresAreReportedNamingTheFile) {
    // Each target is made unwritable by putting a directory or a plain file
    // where the program expects the other; that works even for root.
    std::filesystem::create_directories(region_dir() + "/3/log.txt");
    // The path is asked for again in the cases below, which relies on one object giving the same
    // name for the same circles and run.
    std::filesystem::create_directories(files.run_file_path(3, 0) + "/inside");
    std::filesystem::create_directories(region_dir() + "/2.txt/inside");
    std::filesystem::create_directories(region_dir() + "/ResultSummary.txt");

    struct Failure {
        const char* name;
        // Each action runs only when the loop reaches it, so its report can be told apart from
        // those of the other cases.
        std::function<void()> act;
        std::string path;
    };
    const std::vector<Failure> cases{
        {"log", [&] { files.log(3, 0, 1, 1); }, region_dir() + "/3/log.txt"},
        {"run file",
         [&] {
             files.write_run_file({{1, 1}}, 1, 1, files.run_file_path(3, 0));
         },
         files.run_file_path(3, 0)},
        {"rename of a missing file", [&] { files.rename_run_file(files.run_file_path(3, 9), 1); },
         files.run_file_path(3, 9)},
        {"best placement",
         [&] {
             files.write_best({{1, 1}, {2, 2}}, 1);
         },
         region_dir() + "/2.txt"},
        {"summary", [&] { files.append_summary(3, 1, 1, 1, 0, 1); }, region_dir() + "/ResultSummary.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the reports of the previous case ensures that both checks below are met by this
        // action alone.
        problems.clear();
        c.act();
        EXPECT_THAT(problems.text(), HasSubstr("cannot"));
        EXPECT_THAT(problems.text(), HasSubstr(c.path));
    }
    EXPECT_THAT(entries(region_dir() + "/3"), ElementsAre(file_name(files.run_file_path(3, 0)), "log.txt"))
        << "a failed replacement leaves no temporary behind";
    // Each case counts as exactly one failure, so an action that reported twice, or reported
    // without counting, would show here.
    EXPECT_EQ(files.failures(), static_cast<int>(cases.size()));
}

// The rename over a directory of the same name fails after the temporary
// was written: the name keeps what it held and nothing else is left.
TEST_F(ResultFilesOnDisk, AFailedRunFileWriteSaysSoAndKeepsWhatTheNameHeld) {
    const std::string path = files.run_file_path(3, 0);
    // This neighbour is written first, which shows that the directory accepts files and that the
    // failure below concerns only the blocked name.
    ASSERT_TRUE(files.write_run_file({{1, 1}}, 0.75, 1, files.run_file_path(3, 1)));
    std::filesystem::create_directories(path + "/inside");
    problems.clear();
    EXPECT_FALSE(files.write_run_file({{2, 2}}, 0.5, 2, path));
    EXPECT_THAT(problems.text(), HasSubstr("cannot replace " + path));
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
    EXPECT_THAT(entries(region_dir() + "/3"), ElementsAre(file_name(path), file_name(files.run_file_path(3, 1))));
    EXPECT_EQ(files.failures(), 1);
}

// A final name never replaces a file: the second and third run file of the
// same name and radius get numbered names, and each keeps its content.
TEST_F(ResultFilesOnDisk, RenameToATakenFinalNameAddsANumber) {
    // One interim path serves all three rounds, because each rename frees it for the next write.
    const std::string path = files.run_file_path(4, 0);
    const std::vector<std::string> expected{
        region_dir() + "/4/Square_4_0_0.250000.txt",
        region_dir() + "/4/Square_4_0_0.250000-1.txt",
        region_dir() + "/4/Square_4_0_0.250000-2.txt",
    };
    for (std::size_t start = 0; start < expected.size(); ++start) {
        // The round's number is stored as the x coordinate, so the second loop can tell which
        // round's content ended up under which name.
        files.write_run_file({{double(start), 0}}, 0.25, 1, path);
        EXPECT_EQ(files.rename_run_file(path, 0.25), expected[start]);
    }
    for (std::size_t start = 0; start < expected.size(); ++start) {
        EXPECT_EQ(read_file(expected[start]), "Time: 1\nR: 0.25\n" + std::to_string(start) + " 0\n");
    }
    EXPECT_EQ(numbered_path("a/b.txt", 12), "a/b-12.txt");
    EXPECT_EQ(files.failures(), 0);
}

std::string this_host() {
    char name[256] = {};
    // Passing one byte less than the buffer, which starts zeroed, keeps a terminating zero even if
    // the name is cut off.
    gethostname(name, sizeof name - 1);
    std::string host(name);
    for (char& c : host) {
        // A dash separates host, pid and number in the temporary names built below, and a slash
        // cannot stand in a file name, so both become underscores.
        if (c == '/' || c == '-') c = '_';
    }
    return host;
}

// The pid of a process that has ended.
pid_t ended_pid() {
    const pid_t child = fork();
    // _exit ends the child at once, without running the exit handlers and stream flushes it
    // inherited from the test process.
    if (child == 0) _exit(0);
    // Waiting also reaps the child. Until then it would remain as a zombie, whose pid still counts
    // as an existing process.
    waitpid(child, nullptr, 0);
    return child;
}

// What an interrupted start leaves: run files under their interim names, one
// of them with a final name already taken, one cut off, and temporaries of an
// ended process, of a living one and of another machine.
TEST_F(ResultFilesOnDisk, InterruptedStartsFilesGetTheirFinalNamesAndStaleTemporariesGo) {
    const std::string dir = region_dir() + "/2/";
    write_file(dir + "Square_2_0.txt", "Time: 5\nR: 0.5\n0.25 0.5\n0.75 0.5\n");
    write_file(dir + "Square_2_1.txt", "Time: 6\nR: 0.625\n0.25 0.5\n0.75 0.5\n");
    write_file(dir + "Square_2_1_0.625000.txt", "an earlier start's placement");
    // The last line stops after one coordinate, so no placement can be read from this file. It is
    // expected to be kept under an "_unreadable" name, not deleted.
    write_file(dir + "Square_2_12.txt", "Time: 6\nR: 0.6\n0.25");
    write_file(dir + "Square_2_3_0.700000.txt", "a final file");
    write_file(dir + "log.txt", "0 0.5 5\n");
    const std::string ended = this_host() + "-" + std::to_string(ended_pid()) + "-77";
    // The parent's pid serves as that of a running process other than the test itself.
    const std::string living = this_host() + "-" + std::to_string(getppid()) + "-77";
    write_file(dir + "Square_2_0.txt.tmp-" + ended, "stale");
    write_file(region_dir() + "/2.txt.tmp-" + ended, "stale");
    write_file(dir + "Square_2_4.txt.tmp-" + living, "in use");
    // Whether pid 1 of another machine is alive cannot be decided here, so this file has to stay.
    write_file(dir + "Square_2_5.txt.tmp-other_machine-1-77", "elsewhere");

    problems.clear();
    files.recover_interrupted(2);
    // The list is in byte order: "12" comes before "1_" because '2' sorts below the underscore,
    // and "-1.txt" before ".txt" because the dash sorts below the dot.
    EXPECT_THAT(entries(dir),
                ElementsAre("Square_2_0_0.500000.txt", "Square_2_12_unreadable.txt", "Square_2_1_0.625000-1.txt",
                            "Square_2_1_0.625000.txt", "Square_2_3_0.700000.txt", "Square_2_4.txt.tmp-" + living,
                            "Square_2_5.txt.tmp-other_machine-1-77", "log.txt"));
    EXPECT_EQ(read_file(dir + "Square_2_1_0.625000.txt"), "an earlier start's placement");
    EXPECT_EQ(read_file(dir + "Square_2_1_0.625000-1.txt"), "Time: 6\nR: 0.625\n0.25 0.5\n0.75 0.5\n");
    EXPECT_THAT(entries(region_dir()), ElementsAre("2"));
    EXPECT_THAT(problems.text(), HasSubstr("Square_2_0.txt, now " + dir + "Square_2_0_0.500000.txt"));
    // Taking over a file is reported through the same sink as a failure but does not count as one.
    EXPECT_EQ(files.failures(), 0);
}

// A start that ends without closing (kill -9) in a child process: its run
// files stay under their interim names, its lock file stays unheld. With
// `close`, it renames its run file first, leaving only the lock.
void start_killed_after_writing(const std::string& results, int run, bool close) {
    const pid_t child = fork();
    if (child == 0) {
        // The object is created in the child so that its lock belongs to that process. Its sink
        // discards reports, since the child's memory is a copy the parent would not see.
        const ResultFiles killed(results, "Square", {}, [](const std::string&) {});
        const std::string path = killed.run_file_path(2, run);
        killed.write_run_file({{0.25, 0.5}, {0.75, 0.5}}, 0.5, 5, path);
        if (close) killed.rename_run_file(path, 0.5);
        // No destructor runs on _exit, so nothing is tidied up, while the system releases the
        // locks of the ended process. That leaves the lock file present but unheld.
        _exit(0);
    }
    // The parent must not look before the child has ended, or the start would still count as a
    // live one.
    waitpid(child, nullptr, 0);
}

TEST_F(ResultFilesOnDisk, OnlyTheRunFilesOfEndedStartsAreTakenOver) {
    const ResultFiles live(results.path().string(), "Square", {}, problems.sink());
    const std::string live_path = live.run_file_path(2, 0);
    ASSERT_TRUE(live.write_run_file({{0.25, 0.5}, {0.75, 0.5}}, 0.625, 1, live_path));
    start_killed_after_writing(results.path().string(), 1, false);
    start_killed_after_writing(results.path().string(), 2, true);
    const auto locks = [&] {
        std::vector<std::string> names;
        for (const std::string& name : entries(region_dir())) {
            if (name.starts_with(".start-")) names.push_back(name);
        }
        return names;
    };
    // The three are those of live and the two children; the fixture's own files has written
    // nothing so far and has none.
    ASSERT_EQ(locks().size(), 3u) << "each start holds a lock, the killed ones leave theirs";

    problems.clear();
    files.recover_interrupted(2);
    EXPECT_THAT(entries(region_dir() + "/2"),
                ElementsAre(file_name(live_path), "Square_2_1_0.500000.txt", "Square_2_2_0.500000.txt"));
    // The text stops at "Square_2_1." because the tag that follows was chosen in the child and is
    // unknown here.
    EXPECT_THAT(problems.text(), HasSubstr("an interrupted start left " + region_dir() + "/2/Square_2_1."));
    EXPECT_THAT(problems.text(), ::testing::Not(HasSubstr(file_name(live_path))));
    EXPECT_EQ(locks().size(), 1u) << "the ended starts' locks are gone, the live one's stays";
    EXPECT_EQ(files.failures(), 0);

    // The live start must still find its run file under the interim name after another object's
    // recovery has passed through the directory.
    EXPECT_EQ(live.rename_run_file(live_path, 0.625), region_dir() + "/2/Square_2_0_0.625000.txt");
    EXPECT_EQ(live.failures(), 0);
}

// A line cut short by an earlier failed append stays apart from the next one.
TEST_F(ResultFilesOnDisk, AppendedLinesStartOnALineOfTheirOwn) {
    write_file(region_dir() + "/7/log.txt", "3 0.25 12.5\n4 0.3");
    write_file(region_dir() + "/ResultSummary.txt", "5 0.3 0.31");
    // Neither file ends with a newline, so the append has to supply one first. The fragment is
    // kept as a line of its own: "4 0.3" stays and "5 0.5 1" follows.
    files.log(7, 5, 0.5, 1);
    files.append_summary(5, 0.3, 0.31, 0.32, 0.01, 3540.5);
    EXPECT_EQ(read_file(region_dir() + "/7/log.txt"), "3 0.25 12.5\n4 0.3\n5 0.5 1\n");
    EXPECT_EQ(read_file(region_dir() + "/ResultSummary.txt"), "5 0.3 0.31\n5 0.3 0.31 0.32 0.01 3540.5 0\n");
}

TEST_F(ResultFilesOnDisk, MissingDirectoriesAreCreatedAndAFileInTheWayIsReported) {
    const ResultFiles deeper(results / "deeper/still", "Square", {}, problems.sink());
    deeper.log(2, 0, 1, 1);
    EXPECT_EQ(read_file(results / "deeper/still/Square/2/log.txt"), "0 1 1\n");

    write_file(results / "blocker", "");
    // Constructing the object on an unusable path does not fail; the problem surfaces at the first
    // write, through the sink.
    const ResultFiles blocked(results / "blocker", "Square", {}, problems.sink());
    problems.clear();
    blocked.append_summary(1, 1, 1, 1, 0, 1);
    EXPECT_THAT(problems.text(), HasSubstr("cannot create directory " + results / "blocker/Square"));
}

TEST_F(ResultFilesOnDisk, StartUpCheckCreatesTheDirectoriesOrNamesTheOneThatFails) {
    // Called before any write, so the region's directory and its subdirectory 6 must both be
    // created by the check itself.
    files.check_writable(6);
    EXPECT_TRUE(std::filesystem::is_directory(region_dir() + "/6"));
    EXPECT_TRUE(entries(region_dir() + "/6").empty()) << "the probe file is removed";

    write_file(results / "blocker", "");
    const ResultFiles blocked(results / "blocker", "Square", {}, problems.sink());
    try {
        blocked.check_writable(6);
        // Reached only if nothing was thrown; without it a check that accepted the blocked path
        // would pass unnoticed. Here the failure is an exception, unlike the writes, which report
        // to the sink.
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr(results / "blocker/Square"));
    }
}

}  // namespace

}  // namespace polycover
