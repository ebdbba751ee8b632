/*
 * Checks the status line in two ways: its text through text(), and what it writes when console
 * lines pass through it. The start time is handed in, so elapsed time is set by moving that point
 * back, without sleeping. Improvements and finished runs feed one best radius, and finished runs
 * also raise the count. The writing tests end the object's scope before they look at the streams,
 * so its destructor's output is included.
 */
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

TEST(ProgressLine, ShowsElapsedAndBudgetRunsFinishedAndTheBestRadius) {
    const auto started = std::chrono::steady_clock::now() - std::chrono::seconds(12);
    ProgressLine progress(false, started, 60.0, 3);
    EXPECT_EQ(progress.text(), "polycover: 12 s of 60 s, 0/3 runs finished");
    progress.improvement(0.5);
    // A larger radius does not replace the best: 0.625 leaves 0.5 standing. Below, 0.25 lowers it
    // and 0.75 does not, though both count as finished runs.
    progress.improvement(0.625);
    EXPECT_THAT(progress.text(), HasSubstr("0/3 runs finished, best R 0.5"));
    progress.run_finished(0.25);
    progress.run_finished(0.75);
    EXPECT_THAT(progress.text(), HasSubstr("2/3 runs finished, best R 0.25"));

    // Without a budget the "of 60 s" part is left out.
    const ProgressLine unbudgeted(false, std::chrono::steady_clock::now(), std::nullopt, 1);
    EXPECT_EQ(unbudgeted.text(), "polycover: 0 s, 0/1 runs finished");
}

// Off a terminal nothing but the console lines themselves is written.
TEST(ProgressLine, InactiveLinePassesConsoleLinesThroughAndDrawsNothing) {
    CapturedOutput err(std::cerr);
    std::ostringstream console;
    {
        ProgressLine progress(false, std::chrono::steady_clock::now(), 5.0, 2);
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
        ProgressLine progress(true, std::chrono::steady_clock::now(), std::nullopt, 2);
        progress.print(console, "RUN 0");
        progress.run_finished(0.5);
    }
    EXPECT_EQ(console.str(), "RUN 0\n");
    // The carriage return goes to the start of the line and the escape sequence erases to its end,
    // so a shorter text leaves no remains of a longer one.
    EXPECT_THAT(err.text(), HasSubstr("\r\033[Kpolycover: 0 s, 1/2 runs finished, best R 0.5"));
    EXPECT_TRUE(err.text().ends_with("\r\033[K")) << "the line is cleared at the end";
}

}  // namespace

}  // namespace polycover
