// Starts of one instance side by side, in one results directory: none may
// lose, steal or take over another's run files, every start ends as it
// would alone, and every placement left behind passes `verify`.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "started_process.h"
#include "support/files.h"

namespace polycover {

namespace {

namespace fs = std::filesystem;
using app_test::StartedProcess;
using test_support::entries;
using test_support::read_file;
using test_support::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kCircles = 12;

std::vector<std::string> start_args(std::vector<std::string> options) {
    std::vector<std::string> args{"Square",           std::to_string(kCircles), "1",      "--quiet", "--data-dir",
                                  POLYCOVER_DATA_DIR, "--results-dir",          "results"};
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

// True once a run file of some start is under way (its interim name still
// carries the start's tag, so it has no radius in its name yet).
bool interim_file_exists(const fs::path& directory) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("Square_" + std::to_string(kCircles) + "_0.") && name.find('-') != std::string::npos &&
            name.find(".tmp-") == std::string::npos) {
            return true;
        }
    }
    return false;
}

int verify_status(const TempDir& dir, const std::string& placement) {
    const std::string command = "cd '" + dir.path().string() + "' && '" POLYCOVER_EXECUTABLE "' verify '" +
                                POLYCOVER_DATA_DIR + "/Square.txt' '" + placement + "' >verify.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The radius a run file names (…_<radius>.txt or …_<radius>-<k>.txt) and the
// one it holds, as text with six decimals.
struct NamedRadius {
    std::string named;
    std::string held;
};

NamedRadius radius_of_run_file(const fs::path& path) {
    const std::string name = path.filename().string();
    const std::string stem = name.substr(0, name.find(".txt"));
    const std::string tail = stem.substr(stem.rfind('_') + 1);
    std::istringstream in(read_file(path.string()));
    std::string label;
    double seconds = 0.0, radius = std::nan("");
    in >> label >> seconds >> label >> radius;
    char held[32];
    std::snprintf(held, sizeof held, "%.6f", radius);
    return {tail.substr(0, tail.find('-')), held};
}

struct ConcurrentCase {
    const char* name;
    std::vector<std::string> first;                // the start begun first
    std::vector<std::vector<std::string>> beside;  // starts begun beside it
    bool beside_once_under_way;                    // only once the first has a run file under way
    int expected_status;                           // of every start
    int expected_run_files;
};

TEST(ConcurrentStarts, NoStartLosesOrTakesAnotherStartsRunFiles) {
    // Budgets apart, so that one start renames its run files while the
    // others still write theirs.
    const auto budget = [](const char* seconds) {
        return std::vector<std::string>{"--runs", "2", "--jobs", "2", "--total-time", seconds};
    };
    const std::vector<ConcurrentCase> cases{
        {"three starts at once", budget("2"), {budget("1"), budget("1.5")}, false, 0, 6},
        {"a start beside a live one",
         {"--runs", "1", "--total-time", "4"},
         {{"--runs", "1", "--cycles", "1"}},
         true,
         0,
         2},
    };
    for (const ConcurrentCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path circles = dir.path() / "results/Square" / (std::to_string(kCircles) + "-constrained");
        std::vector<std::unique_ptr<StartedProcess>> starts;
        starts.push_back(
            std::make_unique<StartedProcess>(start_args(c.first), dir.path().string(), dir / "stderr-0.txt"));
        if (c.beside_once_under_way) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!interim_file_exists(circles) && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ASSERT_TRUE(interim_file_exists(circles)) << read_file(dir / "stderr-0.txt");
        }
        for (std::size_t k = 0; k < c.beside.size(); ++k) {
            starts.push_back(std::make_unique<StartedProcess>(start_args(c.beside[k]), dir.path().string(),
                                                              dir / ("stderr-" + std::to_string(k + 1) + ".txt")));
        }
        // The later starts end before the first, whose budget is longer.
        for (std::size_t k = starts.size(); k-- > 0;) {
            SCOPED_TRACE("start " + std::to_string(k));
            const int status = starts[k]->wait_for(std::chrono::minutes(2));
            const std::string errors = read_file(dir / ("stderr-" + std::to_string(k) + ".txt"));
            ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << errors;
            EXPECT_EQ(WEXITSTATUS(status), c.expected_status) << errors;
            EXPECT_THAT(errors, Not(HasSubstr("interrupted start"))) << "took a live start's file";
        }
        if (c.expected_status != 0) continue;

        int run_files = 0;
        for (const std::string& name : entries(circles.string())) {
            SCOPED_TRACE(name);
            if (name == "log.txt") continue;
            EXPECT_THAT(name, ::testing::MatchesRegex(R"(Square_12_[0-9]+_[0-9]+\.[0-9]{6}(-[0-9]+)?\.txt)"))
                << "only final names are left";
            ++run_files;
            const NamedRadius radius = radius_of_run_file(circles / name);
            EXPECT_EQ(radius.named, radius.held);
            EXPECT_EQ(verify_status(dir, (circles / name).string()), 0) << read_file(dir / "verify.txt");
        }
        EXPECT_EQ(run_files, c.expected_run_files);
        EXPECT_EQ(verify_status(dir, "results/Square/12-constrained.txt"), 0) << read_file(dir / "verify.txt");
        for (const std::string& name : entries((dir.path() / "results/Square").string())) {
            EXPECT_FALSE(name.starts_with(".start-")) << name << ": a lock outlived its start";
        }
        const std::string summary = read_file(dir / "results/Square/ResultSummary.txt");
        EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), static_cast<long>(starts.size())) << summary;
    }
}

}  // namespace

}  // namespace polycover
