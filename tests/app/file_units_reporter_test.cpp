/*
 * Sends lines and improvements through a reporter that rescales radii, and checks what reaches a
 * recording reporter behind it.
 */
#include "app/file_units_reporter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

// Keeps only what the test compares; the run index and the time of an improvement are dropped.
class Recording final : public Reporter {
public:
    void line(const std::string& text) override { lines.push_back(text); }
    void improvement(int, double radius, double) override { radii.push_back(radius); }
    std::vector<std::string> lines;
    std::vector<double> radii;
};

TEST(FileUnitsReporter, ReportsRadiiInTheFilesUnitsAndLeavesOtherLinesAlone) {
    Recording console;
    // With scale 8192, 0.5 becomes 4096 and 0.125 becomes 1024, exact in binary, so plain equality
    // works. The offset must not enter a radius.
    FileUnitsReporter reporter(console, CoordinateMap{Point(500000, 4000000), 8192, {}});
    reporter.line("Raw R: 0.5");
    reporter.line("find R: 0.25 -----");
    reporter.line("initial R = 1.5");
    reporter.line("RUN 3");
    reporter.line("R: inf");
    reporter.improvement(0, 0.125, 2.0);
    EXPECT_EQ(console.lines,
              (std::vector<std::string>{"Raw R: 4096", "find R: 2048 -----", "initial R = 12288", "RUN 3", "R: inf"}));
    EXPECT_EQ(console.radii, std::vector<double>{1024});

    Recording plain;
    // A default map must pass the text on digit for digit.
    FileUnitsReporter identity(plain, CoordinateMap{});
    identity.line("Raw R: 0.32616058400398728123");
    EXPECT_EQ(plain.lines, std::vector<std::string>{"Raw R: 0.32616058400398728123"});
}

}  // namespace

}  // namespace polycover
