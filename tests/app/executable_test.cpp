// The built executable, run as a user would: the failures that must stop it
// before any run, and a short real run with every file it leaves.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "geometry/point.h"
#include "support/coverage_oracle.h"
#include "support/files.h"
#include "support/sanitizers.h"

namespace polycover {

namespace {

using test_support::read_file;
using test_support::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

struct Outcome {
    int status;
    std::string out, err;
};

// Runs the executable inside `dir` with `args` (already shell-safe).
Outcome run_executable(const TempDir& dir, const std::string& args) {
    const std::string command = "cd '" + dir.path().string() + "' && '" POLYCOVER_EXECUTABLE "' " + args +
                                " >stdout.txt 2>stderr.txt </dev/null";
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

// Under a memory limit a placement of 2^31 - 1 circles cannot be made: a
// clear message and status 1, not an abort. The sanitizers reserve more
// address space than any such limit allows, so their builds leave it out.
TEST(Executable, OutOfMemoryEndsWithAMessageAndStatusOne) {
#if defined(POLYCOVER_ADDRESS_SANITIZER) || defined(POLYCOVER_THREAD_SANITIZER)
    GTEST_SKIP() << "address-space limits and sanitizers do not mix";
#else
    TempDir dir;
    const std::string command = "cd '" + dir.path().string() +
                                "' && ulimit -v 1000000 && '" POLYCOVER_EXECUTABLE
                                "' Square 2147483647 1 --runs 1 --cycles 0 --data-dir '" POLYCOVER_DATA_DIR
                                "' --results-dir results >stdout.txt 2>stderr.txt </dev/null";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << command;
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_THAT(read_file(dir / "stderr.txt"), HasSubstr("polycover: out of memory"));
#endif
}

TEST(Executable, EmptyRegionFileFailsInsteadOfSearchingForever) {
    TempDir dir;
    const Outcome outcome =
        run_executable(dir, "EmptyFile 3 1 --data-dir '" POLYCOVER_FIXTURE_DIR "/regions' --results-dir results");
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

// The blank-separated fields of a line; a doubled or trailing blank gives an
// empty field, so the format check below rejects it.
std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == ' ') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// A whole field read as one decimal number in general notation.
bool is_number(const std::string& field) {
    if (field.empty() || field.find_first_not_of("0123456789.e+-") != std::string::npos) return false;
    char* end = nullptr;
    std::strtod(field.c_str(), &end);
    return *end == '\0';
}

// The line is `count` numbers separated by single blanks.
bool numbers_line(const std::string& line, std::size_t count) {
    const auto fields = fields_of(line);
    return fields.size() == count && std::all_of(fields.begin(), fields.end(), is_number);
}

// Lines of a result file, without their line ends.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The radius at which the placement really covers the unit square, by a
// route independent of the solver's.
double unit_square_covering_radius(const std::vector<Point>& centres) {
    return test_support::brute_force_covering_radius({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, centres).radius;
}

TEST(Executable, ShortRunOnTheUnitSquareWritesEveryFileAndCovers) {
    const double optimum = std::sqrt(2.0) / 4.0;
    for (const char* flag : {"0", "1"}) {
        SCOPED_TRACE(std::string("constraint flag ") + flag);
        TempDir dir;
        const Outcome outcome = run_executable(dir, std::string("Square 4 ") + flag +
                                                        " --runs 1 --cycles 3 --seed 7 --data-dir '" POLYCOVER_DATA_DIR
                                                        "' --results-dir results");
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        // Constrained starts write beside the free ones, under names of their own.
        const std::string stem = std::string("results/Square/4") + (std::string(flag) == "1" ? "-constrained" : "");
        EXPECT_THAT(outcome.out, HasSubstr("RUN 0\n"));
        EXPECT_THAT(outcome.out, HasSubstr("initial R = "));
        EXPECT_THAT(outcome.out, HasSubstr("Raw R: "));
        EXPECT_THAT(outcome.out, HasSubstr("search cycles from R = "));
        EXPECT_THAT(outcome.out, Not(HasSubstr("find R: "))) << "one line for the cycles, not one per cycle";
        EXPECT_THAT(outcome.out, HasSubstr("\nbest R 0.35355339059327"));
        EXPECT_THAT(outcome.out, HasSubstr("; best placement results/Square/4"));

        // The run directory holds the renamed run file and the log, nothing half-written.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir / stem)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[1], "log.txt");
        const std::string prefix = "Square_4_0_", suffix = ".txt";
        ASSERT_TRUE(names[0].starts_with(prefix) && names[0].ends_with(suffix)) << names[0];
        const std::string name_radius = names[0].substr(prefix.size(), names[0].size() - prefix.size() - suffix.size());
        ASSERT_TRUE(is_number(name_radius) && name_radius.find('.') == name_radius.size() - 7) << names[0];

        const auto run_file = lines_of(read_file(dir / (stem + "/" + names[0])));
        ASSERT_EQ(run_file.size(), 6u);
        EXPECT_TRUE(run_file[0].starts_with("Time: ") && is_number(run_file[0].substr(6))) << run_file[0];
        ASSERT_TRUE(run_file[1].starts_with("R: ") && is_number(run_file[1].substr(3))) << run_file[1];
        const double radius = std::stod(run_file[1].substr(3));
        char six_decimals[32];
        std::snprintf(six_decimals, sizeof six_decimals, "%.6f", radius);
        EXPECT_EQ(name_radius, six_decimals);

        std::vector<Point> centres;
        for (std::size_t i = 2; i < run_file.size(); ++i) {
            ASSERT_TRUE(numbers_line(run_file[i], 2)) << run_file[i];
            std::istringstream in(run_file[i]);
            double x, y;
            in >> x >> y;
            centres.emplace_back(x, y);
        }
        EXPECT_GE(radius, optimum * (1.0 - 1e-12));
        EXPECT_LE(unit_square_covering_radius(centres), radius + 1e-12);
        if (std::string(flag) == "1") {
            for (const Point& c : centres) {
                EXPECT_TRUE(c.x >= -1e-12 && c.x <= 1.0 + 1e-12 && c.y >= -1e-12 && c.y <= 1.0 + 1e-12)
                    << c.x << " " << c.y;
            }
        }

        // The best-placement file repeats the run's placement under a count line.
        const auto best = lines_of(read_file(dir / (stem + ".txt")));
        ASSERT_EQ(best.size(), 5u);
        EXPECT_EQ(best[0], "4   " + run_file[1].substr(3));
        EXPECT_TRUE(std::equal(best.begin() + 1, best.end(), run_file.begin() + 2));

        // Log: the run's own improvement lines, then the run loop's closing line.
        const auto log = lines_of(read_file(dir / (stem + "/log.txt")));
        ASSERT_FALSE(log.empty());
        for (const std::string& line : log) {
            EXPECT_TRUE(numbers_line(line, 3) && fields_of(line)[0] == "0") << line;
        }
        EXPECT_EQ(log.back().substr(0, log.back().rfind(' ')), "0 " + run_file[1].substr(3));

        // Summary: n, best, mean, worst, spread 0 for one run, mean time, flag.
        const auto summary = lines_of(read_file(dir / "results/Square/ResultSummary.txt"));
        ASSERT_EQ(summary.size(), 1u);
        const auto summary_fields = fields_of(summary[0]);
        EXPECT_TRUE(numbers_line(summary[0], 7) && summary_fields[0] == "4" && summary_fields[4] == "0" &&
                    summary_fields[6] == flag) << summary[0];
    }
}

}  // namespace

}  // namespace polycover
