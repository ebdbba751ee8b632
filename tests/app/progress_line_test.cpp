#include "app/progress_line.h"

#include <chrono>
#include <iostream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/captured_output.h"

namespace polycover {

namespace {

using test_support::CapturedOutput;
using ::testing::HasSubstr;

TEST(ProgressLine, ShowsElapsedThePlannedEndRunsFinishedAndTheBestRadiusWithItsUnit) {
    const auto started = std::chrono::steady_clock::now() - std::chrono::seconds(12);
    ProgressLine progress(false, {started, 60.0, 3, "m"});
    EXPECT_EQ(progress.text(),
              "polycover: 12 s of 60 s, planned end " + clock_time_after(started, 60) + ", 0/3 runs finished");
    progress.improvement(0.5);
    progress.improvement(0.625);
    EXPECT_THAT(progress.text(), HasSubstr("0/3 runs finished, best R 0.5 m"));
    progress.run_finished(0.25);
    progress.run_finished(0.75);
    EXPECT_THAT(progress.text(), ::testing::EndsWith("2/3 runs finished, best R 0.25 m"));

    ProgressLine planar(false, {std::chrono::steady_clock::now(), std::nullopt, 1, ""});
    EXPECT_EQ(planar.text(), "polycover: 0 s, 0/1 runs finished");
    planar.run_finished(2);
    EXPECT_THAT(planar.text(), ::testing::EndsWith("best R 2"));
}

// The planned end is the wall clock's time then, with the date once it is
// not today.
TEST(ProgressLine, ThePlannedEndIsAClockTime) {
    const auto now = std::chrono::steady_clock::now();
    EXPECT_THAT(clock_time_after(now, 0), ::testing::MatchesRegex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]"));
    EXPECT_THAT(clock_time_after(now, 3 * 86400.0),
                ::testing::MatchesRegex("20[0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9]"));
}

// Off a terminal nothing but the console lines themselves is written.
TEST(ProgressLine, InactiveLinePassesConsoleLinesThroughAndDrawsNothing) {
    CapturedOutput err(std::cerr);
    std::ostringstream console;
    {
        ProgressLine progress(false, {std::chrono::steady_clock::now(), 5.0, 2, ""});
        progress.print(console, "RUN 0");
        progress.improvement(0.5);
        progress.run_finished(0.5);
    }
    EXPECT_EQ(console.str(), "RUN 0\n");
    EXPECT_EQ(err.text(), "");
}

// On a terminal each console line comes after the status line is cleared,
// and the status line is drawn again after it.
TEST(ProgressLine, ActiveLineClearsItselfAroundConsoleLines) {
    CapturedOutput err(std::cerr);
    std::ostringstream console;
    {
        ProgressLine progress(true, {std::chrono::steady_clock::now(), std::nullopt, 2, ""});
        progress.print(console, "RUN 0");
        progress.run_finished(0.5);
    }
    EXPECT_EQ(console.str(), "RUN 0\n");
    EXPECT_THAT(err.text(), HasSubstr("\r\033[Kpolycover: 0 s, 1/2 runs finished, best R 0.5"));
    EXPECT_TRUE(err.text().ends_with("\r\033[K")) << "the line is cleared at the end";
}

}  // namespace

}  // namespace polycover
