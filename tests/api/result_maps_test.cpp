#include "api/result_maps.h"

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "polycover/polycover.h"
#include "support/file_problems.h"
#include "support/ogr_reading.h"
#include "support/files.h"

namespace polycover {

namespace {

namespace fs = std::filesystem;
using test_support::entries;
using test_support::read_file;
using test_support::TempDir;

const Region kSquare{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, false};

CoverOptions square_options(const std::string& output_format = "") {
    CoverOptions options;
    options.results_name = "Square";
    options.output_format = output_format;
    return options;
}

// What the runs of a start gave, with `centres` the best placement.
RunStatistics statistics(std::vector<Point> centres, double radius) {
    RunStatistics stats;
    stats.n = static_cast<int>(centres.size());
    stats.best_centres = std::move(centres);
    stats.best_radius = radius;
    stats.mean_radius = radius;
    stats.worst_radius = radius;
    stats.mean_seconds = 1.5;
    stats.radii = {radius};
    RunRecord record;
    record.radius = radius;
    record.seconds = 1.5;
    stats.records = {record};
    return stats;
}

const RunStatistics kEarlier = statistics({{0.25, 0.5}, {0.75, 0.5}}, 0.559016994374948);
const RunStatistics kLater = statistics({{0.5, 0.25}, {0.5, 0.75}}, 0.559016994374948);

// Every file of the region directory by name (the circles' directories left out).
std::map<std::string, std::string> region_files(const fs::path& directory) {
    std::map<std::string, std::string> files;
    for (const std::string& name : entries(directory.string())) {
        if (fs::is_regular_file(directory / name)) files[name] = read_file((directory / name).string());
    }
    return files;
}

TEST(ResultMaps, TheBestFileItsMapsAndTheSummaryDescribeOnePlacement) {
    TempDir results;
    const PreparedRegion region(kSquare, false, "square");
    std::vector<std::string> problems;
    const ResultFiles files(results.path().string(), "Square", {},
                            [&](const std::string& problem) { problems.push_back(problem); });
    write_result_maps(files, region, kEarlier, square_options("GPKG"));
    write_result_maps(files, region, kLater, square_options("GPKG"));
    const fs::path directory = results.path() / "Square";
    EXPECT_EQ(read_file(directory / "2.txt"), "2   0.559016994374948\n0.5 0.25\n0.5 0.75\n");
    const Placement written = read_placement((directory / "2.txt").string());
    EXPECT_TRUE(verify({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}}, written.centres, written.radius).covers);
    EXPECT_THAT(read_file(directory / "2.geojson"), ::testing::HasSubstr(R"({"role":"centre","index":1,"x":0.5,"y":0.75)"));
    EXPECT_THAT(read_file(directory / "2.svg"), ::testing::HasSubstr("Square: n = 2, radius = 0.55901699, free"));
    EXPECT_THAT(read_file(directory / "2.html"), ::testing::HasSubstr("<title>Square: n = 2"));
    const std::vector<test_support::ReadLayer> layers = test_support::read_layers((directory / "2.gpkg").string());
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[1].features.at(1).wkt, "POINT (0.5 0.75)");
    EXPECT_EQ(read_file(directory / "ResultSummary.txt"),
              "2 0.5590169944 0.5590169944 0.5590169944 0 1.5 0\n2 0.5590169944 0.5590169944 0.5590169944 0 1.5 0\n");
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(files.failures(), 0);
}

// Above kMostMappedCircles the best file and the summary come alone, even
// with a vector format asked for, and the line that says so names the maps
// left out.
TEST(ResultMaps, ManyCirclesGetTheBestFileWithoutMaps) {
    TempDir results;
    const PreparedRegion region(kSquare, false, "square");
    const ResultFiles files(results.path().string(), "Square", {}, test_support::fail_on_file_problem());
    // A 100 by 100 grid, and one more in the middle.
    std::vector<Point> centres{{0.5, 0.5}};
    for (int i = 0; i < 10000; ++i) centres.emplace_back((i % 100 + 0.5) / 100, (i / 100 + 0.5) / 100);
    ASSERT_EQ(centres.size(), kMostMappedCircles + 1);
    write_result_maps(files, region, statistics(centres, 0.01), square_options("GPKG"));
    const std::string stem = std::to_string(kMostMappedCircles + 1);
    EXPECT_EQ(region_files(results.path() / "Square").size(), 2u);
    const Placement best = read_placement((results.path() / "Square" / (stem + ".txt")).string());
    EXPECT_TRUE(verify({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}}, best.centres, best.radius).covers);
    EXPECT_TRUE(fs::exists(results.path() / "Square" / "ResultSummary.txt"));
    EXPECT_EQ(maps_left_out(kMostMappedCircles), std::nullopt);
    EXPECT_THAT(maps_left_out(kMostMappedCircles + 1).value_or(""),
                ::testing::HasSubstr("the --output-format files are written for at most 10000 circles; " + stem +
                                     ".txt holds the placement"));
}

// A start whose runs found no covering writes nothing: neither a best file
// nor a summary line, whose inf would read as a result.
TEST(ResultMaps, WithoutABestNothingIsWritten) {
    TempDir results;
    const PreparedRegion region(kSquare, false, "square");
    const ResultFiles files(results.path().string(), "Square", {}, [](const std::string&) {});
    RunStatistics stats = statistics({}, 0);
    stats.n = 3;
    stats.best_radius.reset();
    write_result_maps(files, region, stats, square_options());
    EXPECT_FALSE(fs::exists(results.path() / "Square" / "ResultSummary.txt"));
    EXPECT_FALSE(fs::exists(results.path() / "Square" / "3.txt"));
}

struct FailureCase {
    const char* name;
    // Makes the later write fail, in the process that then writes it.
    std::function<void(const fs::path& directory)> prepare;
};

// However a file of the set fails, the set the earlier start left stays
// whole, no temporary is left, and no summary line names the radius that
// could not be written.
TEST(ResultMaps, WhenOneFileOfTheSetFailsTheEarlierSetStaysWhole) {
    const std::vector<FailureCase> cases{
        // A full disk, without root: a file size limit large enough for
        // 2.txt only, where a write beyond it fails as on a full disk.
        {"the disk fills while the maps are written",
         [](const fs::path&) {
             std::signal(SIGXFSZ, SIG_IGN);
             const rlimit limit{200, 200};
             setrlimit(RLIMIT_FSIZE, &limit);
         }},
        {"a directory in the way of the picture",
         [](const fs::path& directory) {
             fs::remove(directory / "2.svg");
             fs::create_directories(directory / "2.svg/inside");
         }},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir results;
        const fs::path directory = results.path() / "Square";
        const PreparedRegion region(kSquare, false, "square");
        {
            const ResultFiles earlier(results.path().string(), "Square", {}, [](const std::string&) {});
            write_result_maps(earlier, region, kEarlier, square_options("GPKG"));
        }
        std::map<std::string, std::string> before = region_files(directory);
        ASSERT_EQ(before.size(), 6u);

        const pid_t child = fork();
        if (child == 0) {
            c.prepare(directory);
            const ResultFiles later(results.path().string(), "Square", {}, [](const std::string&) {});
            write_result_maps(later, region, kLater, square_options("GPKG"));
            _exit(later.failures());
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << "the failed set is one failure";
        if (fs::is_directory(directory / "2.svg")) before.erase("2.svg");
        EXPECT_EQ(region_files(directory), before);
    }
}

}  // namespace

}  // namespace polycover
