/*
 * Checks that a radius printed in the solver's units is rewritten in the file's, and that lines
 * without a finite radius stay as they are.
 */
#include "api/file_units_line.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

TEST(LineInFileUnits, ReportsRadiiInTheFilesUnitsAndLeavesOtherLinesAlone) {
    // Only the scale touches a length, not the shift: 0.5 * 8192 = 4096.
    const CoordinateMap scaled{Point(500000, 4000000), 8192, {}};
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Raw R: 0.5", "Raw R: 4096"},
        {"find R: 0.25 -----", "find R: 2048 -----"},
        {"initial R = 1.5", "initial R = 12288"},
        {"RUN 3", "RUN 3"},
        {"R: inf", "R: inf"},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(line_in_file_units(line, scaled), expected);
    EXPECT_EQ(line_in_file_units("Raw R: 0.32616058400398728123", CoordinateMap{}), "Raw R: 0.32616058400398728123");
}

}  // namespace

}  // namespace polycover
