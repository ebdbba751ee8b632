// Starts of the executable with parallel runs, a total budget and signals:
// the files must not depend on the scheduling, and a start cut short must
// still close every run.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "problem/region.h"
#include "regionio/tagged_reader.h"
#include "started_process.h"
#include "support/coverage_oracle.h"
#include "support/files.h"

namespace polycover {

namespace {

namespace fs = std::filesystem;
using app_test::StartedProcess;
using test_support::read_file;
using test_support::TempDir;
using ::testing::HasSubstr;

// FLAG is fixed at 1, which is why these tests look for files under "N-constrained". The results
// directory and the JSON file are relative names, so each start writes them into the scratch
// directory given to its StartedProcess.
std::vector<std::string> instance_args(const std::string& region, int n, std::vector<std::string> options) {
    std::vector<std::string> args{region,          std::to_string(n), "1",      "--data-dir", POLYCOVER_DATA_DIR,
                                  "--results-dir", "results",         "--json", "start.json"};
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

// Runs to the end; the exit status.
int run_to_end(const TempDir& dir, const std::vector<std::string>& args) {
    StartedProcess process(args, dir.path().string(), dir / "stderr.txt");
    // The output is drained before the wait, because a child that fills its pipe with nobody
    // reading would block in a write and sit there until the timeout.
    process.rest_of_stdout();
    const int status = process.wait_for(std::chrono::minutes(3));
    // A process that did not exit by itself gives -1, which no exit status can equal, so a
    // comparison with 0 fails for it as well.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A result tree with the times masked and the log's lines grouped by run
// (each run's lines in their order), since runs side by side append to the
// log in the order they happen to finish.
std::map<std::string, std::string> masked_results(const fs::path& root) {
    // Keyed by relative path, so comparing two of these maps compares the set of file names as
    // well as the texts. A run file's name carries its radius, so a differing radius shows up as a
    // missing and an extra key.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), root).string();
        const std::string name = entry.path().filename().string();
        std::istringstream in(read_file(entry.path().string()));
        std::map<std::string, std::string> by_run;
        std::string text;
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("Time: ")) line = "Time: *";
            if (name == "log.txt") line = line.substr(0, line.rfind(' ')) + " *";
            // The summary's time is its last field but the flag.
            if (name == "ResultSummary.txt") {
                // With "5 0.3 0.3 0.3 0 1.25 1", the last space starts " 1"; searching back from
                // just before it finds the space ahead of 1.25, and the line becomes "5 0.3 0.3
                // 0.3 0 * 1".
                const std::size_t flag = line.rfind(' ');
                line = line.substr(0, line.rfind(' ', flag - 1)) + " *" + line.substr(flag);
            }
            if (name == "log.txt") {
                // The key is the text before the first space, the run number. Appending keeps the
                // order within a run, while the order between runs comes from the map and no
                // longer from which run finished first.
                by_run[line.substr(0, line.find(' '))] += line + "\n";
            } else {
                text += line + "\n";
            }
        }
        for (const auto& [run, lines] : by_run) text += lines;
        files[relative] = text;
    }
    return files;
}

// Takes the document by value, so the caller can go on reading the original. The job count goes
// too, because it is the one option in which the compared starts differ on purpose; whatever else
// the documents hold must be equal.
nlohmann::json without_times(nlohmann::json document) {
    for (auto& run : document["runs"]) run.erase("seconds");
    document.erase("mean_seconds");
    document["options"].erase("jobs");
    return document;
}

// The centres and claimed radius of a run file; radius NaN when the file is
// not a complete run file of n centres.
struct RunFile {
    double radius = std::nan("");
    std::vector<Point> centres;
};

// A failed extraction would leave a radius of 0, which looks like a result, so a bad header
// returns a fresh RunFile with its NaN instead. The centre loop ends at the first text that is not
// a number pair, and the count then exposes a file that is cut short or has centres to spare.
RunFile read_run_file(const std::string& path, int n) {
    std::istringstream in(read_file(path));
    std::string time_label, radius_label;
    double seconds;
    RunFile file;
    if (!(in >> time_label >> seconds >> radius_label >> file.radius) || time_label != "Time:" ||
        radius_label != "R:") {
        return {};
    }
    for (double x, y; in >> x >> y;) file.centres.emplace_back(x, y);
    if (file.centres.size() != static_cast<std::size_t>(n)) file.radius = std::nan("");
    return file;
}

// Every run file under the results is complete, named after its radius and
// covers the region at that radius; returns how many there are.
int expect_complete_covering_run_files(const TempDir& dir, const std::string& region_name, int n) {
    // Read as constrained to match the FLAG that instance_args passes.
    const Region region = read_region_file(region_file_path(POLYCOVER_DATA_DIR, region_name), true).region;
    const fs::path directory = dir.path() / "results" / region_name / (std::to_string(n) + "-constrained");
    int count = 0;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name == "log.txt") continue;
        // Counted before the file is checked, so the result is the number of files present; an
        // incomplete one is reported by its own failure and not by a lower count.
        ++count;
        const RunFile file = read_run_file(entry.path().string(), n);
        EXPECT_FALSE(std::isnan(file.radius)) << name << " is not a complete run file";
        if (std::isnan(file.radius)) continue;
        char radius_text[32];
        // A radius of 0.3535533906 must end the name in "_0.353553.txt".
        std::snprintf(radius_text, sizeof radius_text, "_%.6f.txt", file.radius);
        EXPECT_TRUE(name.ends_with(radius_text)) << name << " holds R " << file.radius;
        // The radius is recomputed from the centres as they stand in the file, so digits lost in
        // writing count against the claim; the relative 1e-9 below is all the tolerance there is.
        const double truth =
            test_support::brute_force_covering_radius(region.border(), region.holes(), file.centres).radius;
        EXPECT_LE(truth, file.radius * (1 + 1e-9)) << name;
    }
    return count;
}

TEST(ParallelRuns, SeededStartWritesTheSameFilesForEveryJobCountAndARunReplaysAlone) {
    TempDir one, four, replay;
    const std::vector<std::string> options{"--runs", "4", "--cycles", "1", "--seed", "11", "--quiet"};
    // The job count is the only difference between the two starts, and each has its own scratch
    // directory, so a difference in the files can come only from how the runs were scheduled or
    // from their times, which are masked.
    auto with_jobs = [&](const char* jobs) {
        auto args = instance_args("LShape", 5, options);
        args.insert(args.end(), {"--jobs", jobs});
        return args;
    };
    ASSERT_EQ(run_to_end(one, with_jobs("1")), 0) << read_file(one / "stderr.txt");
    ASSERT_EQ(run_to_end(four, with_jobs("4")), 0) << read_file(four / "stderr.txt");
    EXPECT_EQ(masked_results(one.path() / "results"), masked_results(four.path() / "results"));
    const auto document = nlohmann::json::parse(read_file(one / "start.json"));
    EXPECT_EQ(without_times(document), without_times(nlohmann::json::parse(read_file(four / "start.json"))));
    ASSERT_EQ(document["runs"].size(), 4u);
    // The first run uses the start's own seed unchanged. The replay relies on this: giving a later
    // run's recorded seed to a single-run start makes it run 0 with that very seed.
    EXPECT_EQ(document["runs"][0]["seed"], 11u);

    // Run 2 alone, from the seed it printed and recorded.
    const std::uint64_t seed = document["runs"][2]["seed"];
    ASSERT_EQ(run_to_end(replay,
                         instance_args("LShape", 5, {"--runs", "1", "--cycles", "1", "--seed", std::to_string(seed)})),
              0);
    const auto replayed = nlohmann::json::parse(read_file(replay / "start.json"));
    EXPECT_EQ(replayed["runs"][0]["radius"], document["runs"][2]["radius"]);
    // The names are taken from the documents because they cannot match: the run number is part of
    // the name, 2 in the first start and 0 in the replay.
    const std::string run_file = fs::path(document["runs"][2]["file"].get<std::string>()).filename().string();
    const std::string replay_file = fs::path(replayed["runs"][0]["file"].get<std::string>()).filename().string();
    EXPECT_EQ(read_run_file(replay / ("results/LShape/5-constrained/" + replay_file), 5).centres,
              read_run_file(one / ("results/LShape/5-constrained/" + run_file), 5).centres);
}

TEST(ParallelRuns, TotalTimeEndsTheStartWithinASecondWithEveryRunClosed) {
    TempDir dir;
    const double budget = 1.5;
    // The clock starts before the process does, so the one-second allowance also has to cover
    // starting up, closing the runs and writing the files.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(run_to_end(dir, instance_args(
                                  "SquareHole", 30,
                                  {"--runs", "3", "--jobs", "3", "--quiet", "--total-time", std::to_string(budget)})),
              0)
        << read_file(dir / "stderr.txt");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(seconds, budget + 1.0);
    EXPECT_EQ(read_file(dir / "stderr.txt"), "") << "no status line off a terminal";
    EXPECT_EQ(expect_complete_covering_run_files(dir, "SquareHole", 30), 3);
    const auto document = nlohmann::json::parse(read_file(dir / "start.json"));
    // The two flags tell the reasons for an early end apart; a spent budget is a normal end with
    // status 0, unlike a signal.
    EXPECT_TRUE(document["budget_spent"]);
    EXPECT_FALSE(document["interrupted"]);
    EXPECT_EQ(document["runs"].size(), 3u);
    EXPECT_TRUE(fs::exists(dir / "results/SquareHole/30-constrained.txt"));
    // Position 0 means the summary begins with this N; a missing line would give npos and fail.
    EXPECT_EQ(read_file(dir / "results/SquareHole/ResultSummary.txt").find("30 "), 0u);
}

// SIGINT at a random moment of the search, with the console read to its end
// or closed after its first line as `head -1` would.
TEST(ParallelRuns, InterruptClosesEveryRunAndExitsWith130WithinASecond) {
    // Seeded from the device so that repeated executions interrupt the search at different
    // moments.
    std::mt19937 random(std::random_device{}());
    for (const bool close_console : {false, true}) {
        SCOPED_TRACE(close_console ? "console closed after one line" : "console read");
        TempDir dir;
        StartedProcess process(instance_args("Square", 20, {"--runs", "3", "--jobs", "2"}), dir.path().string(),
                               dir / "stderr.txt");
        // Waiting for a line of output makes sure that the program is up and has begun a run
        // before the signal goes out.
        EXPECT_THAT(process.first_line(), HasSubstr("RUN "));
        if (close_console) process.close_stdout();
        // Keeps the pipe from filling while this thread sleeps and waits. With the console closed
        // there is nothing to read and the thread ends at once.
        std::thread reader([&] {
            if (!close_console) process.rest_of_stdout();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution(300, 1500)(random)));
        process.signal(SIGINT);
        const auto signalled = std::chrono::steady_clock::now();
        // The wait is longer than the allowed second, so a slow exit is reported with its measured
        // time and not only as a timeout.
        const int status = process.wait_for(std::chrono::seconds(5));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
        // Must come before the ASSERT below, which can return from the test: destroying a thread
        // that is still joinable terminates the whole test program.
        reader.join();
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << read_file(dir / "stderr.txt");
        // 128 plus the signal number, 2 for SIGINT.
        EXPECT_EQ(WEXITSTATUS(status), 130);
        EXPECT_LT(seconds, 1.0);
        // With three runs on two jobs the third may not have begun when the signal comes, so the
        // number of files is not fixed. It must be at least one and agree with the runs listed in
        // the document.
        const int run_files = expect_complete_covering_run_files(dir, "Square", 20);
        EXPECT_GE(run_files, 1);
        EXPECT_TRUE(fs::exists(dir / "results/Square/20-constrained.txt"));
        EXPECT_EQ(read_file(dir / "results/Square/ResultSummary.txt").find("20 "), 0u);
        const auto document = nlohmann::json::parse(read_file(dir / "start.json"));
        EXPECT_TRUE(document["interrupted"]);
        EXPECT_EQ(document["signal"], SIGINT);
        EXPECT_EQ(document["runs"].size(), static_cast<std::size_t>(run_files));
    }
}

TEST(ParallelRuns, TerminateAndHangUpGiveTheirOwnStatus) {
    for (const int number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(number);
        TempDir dir;
        StartedProcess process(instance_args("Square", 10, {"--runs", "2", "--quiet"}), dir.path().string(),
                               dir / "stderr.txt");
        process.first_line();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        process.signal(number);
        // Closed only after the signal, so whatever the program still prints while shutting down
        // may find no reader; the status must be the signal's all the same, 143 for SIGTERM and
        // 129 for SIGHUP.
        process.close_stdout();
        const int status = process.wait_for(std::chrono::seconds(5));
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 128 + number);
        EXPECT_GE(expect_complete_covering_run_files(dir, "Square", 10), 1);
    }
}

}  // namespace

}  // namespace polycover
