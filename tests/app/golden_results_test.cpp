// Seeded, cycle-bounded starts of the executable write the same result files,
// byte for byte apart from the fields that hold times, as the recorded ones in
// fixtures/golden (one results directory per region, n and flag). A change
// that alters what the search computes shows up here first.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "app/verify_command.h"
#include "certify/placement_file.h"
#include "problem/region.h"
#include "support/coverage_oracle.h"
#include "support/files.h"

namespace polycover {

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;

struct Instance {
    std::string region;
    int n;
    int flag;
};

std::string name_of(const Instance& instance) {
    return instance.region + "-" + std::to_string(instance.n) + "-" + std::to_string(instance.flag);
}

void PrintTo(const Instance& instance, std::ostream* out) { *out << name_of(instance); }

// The time fields, masked: the "Time:" line of a run file, the last field of
// a log line and of a summary line.
std::string without_times(const std::string& relative, const std::string& content) {
    std::istringstream in(content);
    std::ostringstream out;
    const std::string file = fs::path(relative).filename().string();
    const bool log_or_summary = file == "log.txt" || file == "ResultSummary.txt";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Time: ", 0) == 0) {
            line = "Time: *";
        } else if (log_or_summary) {
            line = line.substr(0, line.find_last_of(' ')) + " *";
        }
        out << line << "\n";
    }
    return out.str();
}

std::map<std::string, std::string> masked_tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // The map files beside the placements have their own tests.
        if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
        const std::string relative = fs::relative(entry.path(), root).string();
        files[relative] = without_times(relative, read_file(entry.path().string()));
    }
    return files;
}

// Every placement the start wrote covers its region at the radius it claims,
// the centres as written: by the exact oracle, and by `polycover verify`
// (under the constraint with every centre in the region).
void expect_written_placements_cover(const Instance& instance, const fs::path& results) {
    const std::string region_path = region_file_path(POLYCOVER_DATA_DIR, instance.region);
    const Region region = read_region_file(region_path, instance.flag != 0);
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

class GoldenResults : public ::testing::TestWithParam<Instance> {};

TEST_P(GoldenResults, SeededStartWritesTheRecordedFiles) {
    const Instance& instance = GetParam();
    TempDir dir;
    const std::string command = "'" POLYCOVER_EXECUTABLE "' " + instance.region + " " + std::to_string(instance.n) +
                                " " + std::to_string(instance.flag) +
                                " --runs 1 --cycles 1 --seed 7 --data-dir '" POLYCOVER_DATA_DIR "' --results-dir '" +
                                (dir / "results") + "' >/dev/null 2>&1 </dev/null";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;

    const auto recorded = masked_tree(fs::path(POLYCOVER_FIXTURE_DIR "/golden") / name_of(instance));
    const auto written = masked_tree(dir.path() / "results");
    for (const auto& [file, content] : recorded) {
        const auto found = written.find(file);
        ASSERT_NE(found, written.end()) << "missing " << file;
        EXPECT_EQ(found->second, content) << file;
    }
    for (const auto& [file, content] : written) EXPECT_TRUE(recorded.count(file)) << "unexpected " << file;
    expect_written_placements_cover(instance, dir.path() / "results");
}

std::vector<Instance> instances() {
    std::vector<Instance> all;
    for (const char* region : {"Square", "SquareHole", "LShape"}) {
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
