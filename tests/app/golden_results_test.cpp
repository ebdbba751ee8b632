// Seeded, cycle-bounded starts of the executable against the recorded ones in
// fixtures/golden (one results directory per region, n and flag). What must
// hold is what a user relies on, not the bytes: a changed rounding may send a
// seeded run down another path, so a radius may come out lower, never higher
// than recorded beyond 1e-9 relative; every placement covers at the radius it
// claims; and the files have the names, line formats and fixed texts of the
// recorded ones. Whether a build repeats itself exactly is the parallel runs'
// test.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "app/verify_command.h"
#include "certify/placement_file.h"
#include "problem/region.h"
#include "regionio/tagged_reader.h"
#include "support/coverage_oracle.h"
#include "support/files.h"

namespace polycover {

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;

constexpr double kRadiusSlack = 1e-9;

struct Instance {
    std::string region;
    int n;
    int flag;
};

std::string name_of(const Instance& instance) {
    return instance.region + "-" + std::to_string(instance.n) + "-" + std::to_string(instance.flag);
}

void PrintTo(const Instance& instance, std::ostream* out) { *out << name_of(instance); }

std::vector<std::string> lines_of(const std::string& content) {
    std::vector<std::string> lines;
    std::istringstream in(content);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const std::string kNumber = R"([-+]?[0-9.]+(e[-+]?[0-9]+)?)";

bool matches(const std::string& line, const std::string& pattern) {
    return std::regex_match(line, std::regex(pattern));
}

// What the results directory of one start holds, read and checked for form.
struct ResultTree {
    // Relative paths with the radius of a final run-file name masked.
    std::set<std::string> names;
    // Run files by masked name: claimed radius and centres.
    std::map<std::string, PlacementFile> run_files;
    PlacementFile best;
    std::vector<std::string> log_lines;
    std::string summary;
};

// A final run-file name, REGION_N_RUN_RADIUS.txt, with the radius as the
// file holds it to six decimals.
void expect_run_file_name_carries_its_radius(const fs::path& path, double radius) {
    const std::string stem = path.stem().string();
    const std::string written = stem.substr(stem.find_last_of('_') + 1);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.6f", radius);
    EXPECT_EQ(written, expected) << path;
}

void check_run_file(const std::vector<std::string>& lines, int n, const std::string& file) {
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(n) + 2) << file;
    EXPECT_TRUE(matches(lines[0], "Time: " + kNumber)) << file << ": " << lines[0];
    EXPECT_TRUE(matches(lines[1], "R: " + kNumber)) << file << ": " << lines[1];
    for (int i = 0; i < n; ++i) EXPECT_TRUE(matches(lines[i + 2], kNumber + " " + kNumber)) << file;
}

void check_best_file(const std::vector<std::string>& lines, int n) {
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(n) + 1);
    EXPECT_TRUE(matches(lines[0], std::to_string(n) + "   " + kNumber)) << lines[0];
    for (int i = 0; i < n; ++i) EXPECT_TRUE(matches(lines[i + 1], kNumber + " " + kNumber));
}

// The best file's name without extension: constrained starts keep theirs apart.
std::string best_name(const Instance& instance) {
    return std::to_string(instance.n) + (instance.flag != 0 ? "-constrained" : "");
}

ResultTree read_tree(const fs::path& root, const Instance& instance) {
    ResultTree tree;
    const std::string final_run_file = instance.region + "_" + std::to_string(instance.n) + "_[0-9]+_" + kNumber;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // The map files beside the placements have their own tests.
        if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
        std::string relative = fs::relative(entry.path(), root).string();
        const std::string file = entry.path().filename().string();
        const std::string content = read_file(entry.path().string());
        EXPECT_TRUE(content.empty() || content.back() == '\n') << relative << " ends inside a line";
        if (file == "log.txt") {
            tree.log_lines = lines_of(content);
        } else if (file == "ResultSummary.txt") {
            tree.summary = content;
        } else if (file == best_name(instance) + ".txt") {
            check_best_file(lines_of(content), instance.n);
            tree.best = parse_placement(content);
        } else {
            EXPECT_TRUE(matches(entry.path().stem().string(), final_run_file)) << relative;
            check_run_file(lines_of(content), instance.n, relative);
            const PlacementFile placement = parse_placement(content);
            expect_run_file_name_carries_its_radius(entry.path(), placement.claimed_radius);
            relative = relative.substr(0, relative.find_last_of('_')) + "_*.txt";
            tree.run_files[relative] = placement;
        }
        tree.names.insert(relative);
    }
    return tree;
}

// The log's lines are "RUN RADIUS SECONDS", one per improvement and one for
// the finished run: radii never rise, and the last is the run file's.
void check_log(const std::vector<std::string>& lines, double run_radius) {
    ASSERT_FALSE(lines.empty());
    double previous = INFINITY;
    for (const std::string& line : lines) {
        ASSERT_TRUE(matches(line, "0 " + kNumber + " " + kNumber)) << line;
        const double radius = std::stod(line.substr(2));
        EXPECT_LE(radius, previous) << line;
        previous = radius;
    }
    EXPECT_EQ(previous, run_radius);
}

// "N BEST MEAN WORST SIGMA TIME FLAG" with 10 significant digits; one run
// makes all three radii the best and the deviation 0.
void check_summary(const std::string& summary, const Instance& instance, double best) {
    const std::vector<std::string> lines = lines_of(summary);
    ASSERT_EQ(lines.size(), 1u) << summary;
    std::istringstream in(lines[0]);
    int count = 0;
    std::string best_text, mean, worst, sigma, seconds, flag;
    in >> count >> best_text >> mean >> worst >> sigma >> seconds >> flag;
    ASSERT_TRUE(in && in.peek() == EOF) << lines[0];
    EXPECT_EQ(count, instance.n);
    EXPECT_EQ(flag, instance.flag != 0 ? "1" : "0");
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.10g", best);
    EXPECT_EQ(best_text, expected);
    EXPECT_EQ(mean, best_text);
    EXPECT_EQ(worst, best_text);
    EXPECT_EQ(sigma, "0");
    EXPECT_TRUE(matches(seconds, kNumber)) << seconds;
}

// Every placement the start wrote covers its region at the radius it claims,
// the centres as written: by the exact oracle, and by `polycover verify`
// (under the constraint with every centre in the region).
void expect_written_placements_cover(const Instance& instance, const fs::path& results) {
    const std::string region_path = region_file_path(POLYCOVER_DATA_DIR, instance.region);
    const Region region = read_region_file(region_path, instance.flag != 0).region;
    for (const auto& entry : fs::recursive_directory_iterator(results)) {
        const std::string file = entry.path().filename().string();
        if (!entry.is_regular_file() || entry.path().extension() != ".txt" || file == "log.txt" ||
            file == "ResultSummary.txt") {
            continue;
        }
        const PlacementFile placement = parse_placement(read_file(entry.path().string()));
        ASSERT_EQ(placement.centres.size(), static_cast<std::size_t>(instance.n)) << file;
        const auto truth =
            test_support::brute_force_covering_radius(region.border(), region.holes(), placement.centres);
        EXPECT_LE(truth.radius, placement.claimed_radius) << file;
        std::vector<std::string> args{region_path, entry.path().string()};
        if (instance.flag != 0) args.push_back("--constraint");
        std::ostringstream out, err;
        EXPECT_EQ(run_verify(args, out, err), kVerifyCovers) << file << "\n" << out.str() << err.str();
    }
}

void expect_no_worse(double written, double recorded, const std::string& what) {
    EXPECT_LE(written, recorded * (1 + kRadiusSlack)) << what << ": written " << written << ", recorded " << recorded;
}

class GoldenResults : public ::testing::TestWithParam<Instance> {};

TEST_P(GoldenResults, SeededStartIsNoWorseAndWritesTheRecordedFiles) {
    const Instance& instance = GetParam();
    TempDir dir;
    const std::string command = "'" POLYCOVER_EXECUTABLE "' " + instance.region + " " + std::to_string(instance.n) +
                                " " + std::to_string(instance.flag) +
                                " --runs 1 --cycles 1 --seed 7 --data-dir '" POLYCOVER_DATA_DIR "' --results-dir '" +
                                (dir / "results") + "' >/dev/null 2>&1 </dev/null";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;

    const ResultTree recorded = read_tree(fs::path(POLYCOVER_FIXTURE_DIR "/golden") / name_of(instance), instance);
    const ResultTree written = read_tree(dir.path() / "results", instance);
    ASSERT_EQ(written.names, recorded.names);
    ASSERT_EQ(written.run_files.size(), 1u);

    const auto& [name, run_file] = *written.run_files.begin();
    expect_no_worse(run_file.claimed_radius, recorded.run_files.at(name).claimed_radius, name);
    expect_no_worse(written.best.claimed_radius, recorded.best.claimed_radius, "best placement");
    EXPECT_EQ(written.best.claimed_radius, run_file.claimed_radius);
    EXPECT_EQ(written.best.centres, run_file.centres);
    check_log(written.log_lines, run_file.claimed_radius);
    check_summary(written.summary, instance, written.best.claimed_radius);
    expect_written_placements_cover(instance, dir.path() / "results");
}

std::vector<Instance> instances() {
    std::vector<Instance> all;
    for (const char* region : {"Square", "SquareHole", "LShape", "Triangle", "Rectangle", "Irregular", "SquareHoles"}) {
        for (int flag : {0, 1}) {
            for (int n : {1, 5, 12}) all.push_back({region, n, flag});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(BundledRegions, GoldenResults, ::testing::ValuesIn(instances()), [](const auto& info) {
    std::string name = name_of(info.param);
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
});

}  // namespace

}  // namespace polycover
