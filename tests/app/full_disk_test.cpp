// Starts on a file system that fills up before or during the runs: a small
// tmpfs in a private mount namespace (skipped where unprivileged namespaces
// are not allowed), or a file size limit, which fails a write as a full disk
// does, anywhere. The start must fail with status 1, every final name must
// match its content, and nothing of an earlier start may be lost.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "support/files.h"

namespace polycover {

namespace {

namespace fs = std::filesystem;
using test_support::entries;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// A tmpfs mounted in a private mount namespace, tried on a scratch directory.
bool private_mounts_possible() {
    TempDir probe;
    const std::string command =
        "unshare -rm mount -t tmpfs -o size=64k tmpfs '" + probe.path().string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

const std::string kEarlierInterim = "Time: 3\nR: 0.9\n0.1 0.1\n0.2 0.2\n0.3 0.3\n0.4 0.4\n0.5 0.5\n";
const std::string kEarlierFinal = "Time: 9\nR: 0.4\n0.2 0.2\n0.4 0.4\n0.6 0.6\n0.8 0.8\n0.5 0.5\n";
const std::string kEarlierBest = "5   0.4\n0.2 0.2\n0.4 0.4\n0.6 0.6\n0.8 0.8\n0.5 0.5\n";

// The radius in a run file or best file, NaN unless it is complete with five
// centres.
double radius_of_complete(const std::string& text, bool run_file) {
    std::istringstream in(text);
    std::string word;
    double radius = std::nan("");
    if (run_file) {
        double seconds;
        if (!(in >> word >> seconds >> word >> radius)) return std::nan("");
    } else {
        int count;
        if (!(in >> count >> radius) || count != 5) return std::nan("");
    }
    int centres = 0;
    for (double x, y; in >> x >> y;) ++centres;
    return centres == 5 && in.eof() ? radius : std::nan("");
}

struct FillCase {
    const char* name;
    const char* fill;  // shell commands that fill the file system, run before or beside the start
};

TEST(FullDisk, StartFailsWithStatusOneAndKeepsEveryPlacementTrue) {
    if (!private_mounts_possible()) GTEST_SKIP() << "no private mount namespace here";
    const std::vector<FillCase> cases{
        {"full before the start", "dd if=/dev/zero of=\"$m/fill\" bs=4096 2>/dev/null || true;"},
        {"fills during the runs", "(sleep 0.2; dd if=/dev/zero of=\"$m/fill\" bs=4096 2>/dev/null || true) &"},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string square = dir / "Square/5-constrained/";
        write_file(dir / "earlier/Square/5-constrained/Square_5_0.txt", kEarlierInterim);
        write_file(dir / "earlier/Square/5-constrained/Square_5_1_0.400000.txt", kEarlierFinal);
        write_file(dir / "earlier/Square/5-constrained.txt", kEarlierBest);
        const std::string script = std::string("set -e; o='") + dir.path().string() +
                                   "'; m=\"$o/mnt\"; mkdir -p \"$m\"; mount -t tmpfs -o size=256k tmpfs \"$m\"; "
                                   "cp -a \"$o/earlier\" \"$m/results\"; " +
                                   c.fill +
                                   " set +e; '" POLYCOVER_EXECUTABLE
                                   "' Square 5 1 --runs 2 --jobs 2 --cycles 2 --seed 3 --quiet --data-dir '" +
                                   POLYCOVER_DATA_DIR +
                                   "' --results-dir \"$m/results\" >\"$o/stdout.txt\" 2>\"$o/stderr.txt\"; "
                                   "echo $? >\"$o/status\"; wait; rm -f \"$m/fill\"; cp -a \"$m/results\" \"$o/after\"";
        const std::string command = "unshare -rm sh -c '" + std::regex_replace(script, std::regex("'"), "'\\''") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(read_file(dir / "status"), "1\n") << read_file(dir / "stderr.txt");
        EXPECT_NE(read_file(dir / "stderr.txt").find("No space left on device"), std::string::npos);

        const std::string after = dir / "after/Square/5-constrained/";
        // The earlier start's final file is untouched, its interim one has its final name.
        EXPECT_EQ(read_file(after + "Square_5_1_0.400000.txt"), kEarlierFinal);
        EXPECT_EQ(read_file(after + "Square_5_0_0.900000.txt"), kEarlierInterim);
        const std::regex final_name(R"(Square_5_\d+_(\d+\.\d{6})(-\d+)?\.txt)");
        for (const auto& entry : fs::directory_iterator(after)) {
            const std::string name = entry.path().filename().string();
            SCOPED_TRACE(name);
            std::smatch match;
            if (name == "log.txt") {
                std::istringstream log(read_file(entry.path().string()));
                for (std::string line; std::getline(log, line);) {
                    EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d+ [0-9.e+-]+ [0-9.e+-]+)"))) << line;
                }
                continue;
            }
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << "a temporary was left";
            if (!std::regex_match(name, match, final_name)) continue;
            const double radius = radius_of_complete(read_file(entry.path().string()), true);
            ASSERT_FALSE(std::isnan(radius)) << "incomplete";
            char text[32];
            std::snprintf(text, sizeof text, "%.6f", radius);
            EXPECT_EQ(match[1].str(), text);
        }
        // The best file holds a complete placement: the earlier one or a new one.
        EXPECT_FALSE(std::isnan(radius_of_complete(read_file(dir / "after/Square/5-constrained.txt"), false)));
    }
}

// The centres of a best-placement file, as written.
std::vector<std::vector<double>> centres_of_best(const std::string& text) {
    std::istringstream in(text);
    int count = 0;
    double radius = 0.0;
    in >> count >> radius;
    std::vector<std::vector<double>> centres;
    for (double x, y; in >> x >> y;) centres.push_back({x, y});
    return centres;
}

// The centres of a placement's GeoJSON map; empty when it is not valid JSON.
std::vector<std::vector<double>> centres_of_map(const std::string& text) {
    const nlohmann::json map = nlohmann::json::parse(text, nullptr, false);
    std::vector<std::vector<double>> centres;
    if (map.is_discarded()) return centres;
    for (const auto& feature : map["features"]) {
        if (feature["properties"]["role"] == "centre") {
            centres.push_back(feature["geometry"]["coordinates"].get<std::vector<double>>());
        }
    }
    return centres;
}

struct LimitedStart {
    const char* name;
    const char* file_size_limit;  // bytes, empty for none
    int expected_status;
};

// Starts one after another on one results directory, the middle one under a
// file size limit that its run files and N.txt fit in but not the maps: its
// failed set must leave the earlier set whole, byte for byte, and no summary
// line, and the next start must write a set that agrees with itself.
TEST(FullDisk, AFailedBestSetLeavesTheEarlierSetWholeAndNoSummary) {
    const std::vector<LimitedStart> starts{
        {"a first start", "", 0},
        {"the disk fills before the maps", "1024", 1},
        {"the next start", "", 0},
    };
    TempDir dir;
    const std::string region = dir / "results/Square/";
    std::map<std::string, std::string> before;
    const auto best_set = [&] {
        std::map<std::string, std::string> set;
        for (const char* name : {"5-constrained.txt", "5-constrained.geojson", "5-constrained.svg", "ResultSummary.txt"}) {
            set[name] = read_file(region + name);
        }
        return set;
    };
    for (const LimitedStart& start : starts) {
        SCOPED_TRACE(start.name);
        const std::string limit = *start.file_size_limit != '\0'
                                      ? std::string("trap '' XFSZ; prlimit --fsize=") + start.file_size_limit + " "
                                      : std::string();
        const std::string command = "cd '" + dir.path().string() + "' && " + limit +
                                    "'" POLYCOVER_EXECUTABLE
                                    "' Square 5 1 --runs 1 --cycles 1 --quiet --data-dir '" POLYCOVER_DATA_DIR
                                    "' --results-dir results >stdout.txt 2>stderr.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), start.expected_status) << read_file(dir / "stderr.txt");
        for (const std::string& name : entries(region)) {
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name << " was left";
        }
        if (start.expected_status != 0) {
            EXPECT_THAT(read_file(dir / "stderr.txt"), ::testing::HasSubstr("File too large"));
            EXPECT_EQ(best_set(), before);
            continue;
        }
        const std::string verify = "cd '" + dir.path().string() + "' && '" POLYCOVER_EXECUTABLE "' verify '" +
                                   POLYCOVER_DATA_DIR + "/Square.txt' results/Square/5-constrained.txt >verify.txt 2>&1";
        EXPECT_EQ(std::system(verify.c_str()), 0) << read_file(dir / "verify.txt");
        before = best_set();
        const std::vector<std::vector<double>> centres = centres_of_best(before["5-constrained.txt"]);
        ASSERT_EQ(centres.size(), 5u);
        const std::vector<std::vector<double>> mapped = centres_of_map(before["5-constrained.geojson"]);
        ASSERT_EQ(mapped.size(), centres.size()) << "the map shows the best placement";
        for (std::size_t k = 0; k < centres.size(); ++k) {
            for (int axis : {0, 1}) EXPECT_NEAR(mapped[k][axis], centres[k][axis], 1e-12) << k;
        }
        const std::string summary = before["ResultSummary.txt"];
        const std::string last = summary.substr(summary.rfind('\n', summary.size() - 2) + 1);
        std::istringstream best_line(before["5-constrained.txt"]);
        std::istringstream summary_line(last);
        int count = 0, circles = 0;
        double best = 0.0, summarised = 0.0;
        best_line >> count >> best;
        summary_line >> circles >> summarised;
        EXPECT_NEAR(summarised, best, 1e-9 * best) << "the summary names the radius the best file holds";
    }
}

}  // namespace

}  // namespace polycover
