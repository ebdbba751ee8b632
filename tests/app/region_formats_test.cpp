// The region given by path in each format the program reads, as plane
// coordinates: the same region gives the same seeded results whatever its
// format, and an invalid one stops the program before any run.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "regionio/region_texts.h"
#include "support/files.h"

namespace polycover {

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::Rings;
using test_support::TempDir;
using test_support::write_file;
using ::testing::HasSubstr;

// The first entry is the baseline: the equality test compares the results of the second and third
// formats with those of the first, by index.
constexpr RegionFileFormat kFormats[] = {RegionFileFormat::Tagged, RegionFileFormat::Wkt, RegionFileFormat::GeoJson};

struct Outcome {
    int status;
    std::string err;
};

// Runs the executable through the shell from inside `dir`, so `region` and `results` may be
// relative paths. `n` goes into the command unquoted. Each call overwrites stderr.txt, which is
// why its text is read back before returning.
Outcome run_on(const TempDir& dir, const std::string& region, const std::string& results, const std::string& n) {
    const std::string command = "cd '" + dir.path().string() + "' && '" POLYCOVER_EXECUTABLE "' '" + region + "' " + n +
                                " 1 --planar --runs 2 --cycles 1 --seed 11 --results-dir '" + results +
                                "' >/dev/null 2>stderr.txt </dev/null";
    const int raw = std::system(command.c_str());
    // A failed expectation here doesn't end the function, so the command is logged and the caller
    // still gets an Outcome.
    EXPECT_TRUE(WIFEXITED(raw)) << command;
    return {WEXITSTATUS(raw), read_file(dir / "stderr.txt")};
}

// Every result file but the times: the run files from their radius line on,
// the best-placement file, and the radii of the log.
std::vector<std::string> results_without_times(const fs::path& root) {
    std::vector<std::string> kept;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string file = entry.path().filename().string();
        std::string content = read_file(entry.path().string());
        // Drops the first line. With no line break, find() gives npos, npos + 1 wraps to 0 and the
        // whole text is kept.
        if (file.rfind("Holes_", 0) == 0) content = content.substr(content.find('\n') + 1);
        // These two shrink to "1" or "0", so only their presence and whether they hold text is
        // compared.
        if (file == "log.txt" || file == "ResultSummary.txt") content = std::to_string(content.size() > 0);
        // The path is relative to `root`, so trees under differently named results folders can
        // compare equal.
        kept.push_back(fs::relative(entry.path(), root).string() + ":\n" + content);
    }
    // Directory iteration has no specified order; without sorting, equal trees could yield
    // different lists.
    std::sort(kept.begin(), kept.end());
    return kept;
}

TEST(RegionFormats, TheSameRegionGivesTheSameSeededResultsInEveryFormat) {
    const Rings holed{{{0, 0}, {1, 0}, {1, 0.75}, {0, 0.75}}, {{{0.2, 0.2}, {0.4, 0.2}, {0.4, 0.5}, {0.2, 0.5}}}};
    TempDir dir;
    std::vector<std::vector<std::string>> results;
    for (RegionFileFormat format : kFormats) {
        // The + 1 skips the extension's first character. Each format gets its own folder so that
        // the region's stem stays "Holes" and the result paths match.
        const std::string folder = test_support::extension_of(format) + 1;
        fs::create_directories(dir.path() / folder);
        const std::string region = folder + "/Holes" + test_support::extension_of(format);
        write_file(dir / region, test_support::text_in(format, holed));
        const Outcome outcome = run_on(dir, region, folder + "-results", "4");
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_TRUE(fs::exists(dir.path() / (folder + "-results") / "Holes" / "4-constrained.txt")) << folder;
        results.push_back(results_without_times(dir.path() / (folder + "-results")));
    }
    // Three empty lists would also be equal, so the comparisons below need this first.
    ASSERT_FALSE(results[0].empty());
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2], results[0]);
}

TEST(RegionFormats, AnInvalidRegionStopsTheProgramWithStatusOneAndTheFault) {
    // The two holes share the square from (2, 2) to (2.5, 2.5); the message counts holes from 1.
    const Rings overlapping{{{0, 0}, {4, 0}, {4, 4}, {0, 4}},
                            {{{1, 1}, {2.5, 1}, {2.5, 2.5}, {1, 2.5}}, {{2, 2}, {3, 2}, {3, 3}, {2, 3}}}};
    TempDir dir;
    for (RegionFileFormat format : kFormats) {
        SCOPED_TRACE(test_support::extension_of(format));
        // The leading "./" must reappear in the message, since the whole argument is searched for
        // below.
        const std::string region = std::string("./Bad") + test_support::extension_of(format);
        write_file(dir / region, test_support::text_in(format, overlapping));
        const Outcome outcome = run_on(dir, region, "results", "3");
        EXPECT_EQ(outcome.status, 1);
        EXPECT_THAT(outcome.err, HasSubstr("holes 1 and 2 overlap"));
        EXPECT_THAT(outcome.err, HasSubstr(region));
        EXPECT_FALSE(fs::exists(dir.path() / "results" / "Bad" / "3-constrained.txt"));
    }
}

}  // namespace

}  // namespace polycover
