/*
 * Pins the exact wording of durations, search events, the closing summary and the plan of a start.
 * Inputs are built by hand and results compared as whole strings, so a changed digit, unit or
 * separator fails. Radii take up to 20 significant digits in event lines but 15 in the summary.
 */
#include "app/event_text.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

// The unit follows from the unrounded seconds: 0.99951171875 s would round to 1.000 s but stays in
// milliseconds. The value is then rounded to three decimals and trailing zeros are dropped, so 61
// s, or 1.01667 min, reads 1.017 min.
TEST(EventText, DurationsChangeUnitAtASecondAMinuteAndAnHour) {
    const std::vector<std::pair<double, const char*>> cases{
        {0, "0 ms"},
        {0.5, "500 ms"},
        {0.999, "999 ms"},
        {0.99951171875, "999.512 ms"},
        {0.0644, "64.4 ms"},
        {1, "1 s"},
        {1.25, "1.25 s"},
        {1.2459999999999999964, "1.246 s"},
        {59.999, "59.999 s"},
        {60, "1 min"},
        {61, "1.017 min"},
        {90, "1.5 min"},
        {3599.9, "59.998 min"},
        {3600, "1 h"},
        {5400, "1.5 h"},
        {7200, "2 h"},
        {360000, "100 h"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(duration_text(seconds), text) << seconds;
}

// Every search event reads as the program's console has always shown it,
// with the radius the event carries at 20 significant digits.
TEST(EventText, SearchEventsReadAsTheConsoleLines) {
    const auto event = [](Progress::Kind kind, double radius, double seconds = 0.0) {
        Progress progress;
        progress.kind = kind;
        progress.radius = radius;
        progress.seconds = seconds;
        return progress;
    };
    Progress warning = event(Progress::Kind::Message, 0.0);
    warning.text = "cannot certify a radius: no cells";
    // A radius prints as the double nearest to its literal, hence the changed last digits of
    // 0.32616058400398728123; 0.25 is exact and stays short. Kinds with an empty text have no
    // search line of their own.
    const std::vector<std::pair<Progress, std::string>> cases{
        {event(Progress::Kind::InitialRadius, 0.25), "initial R = 0.25"},
        {event(Progress::Kind::FirstCovering, 0.1), "Raw R: 0.10000000000000000555"},
        {event(Progress::Kind::CycleStarted, 4096), "search cycles from R = 4096"},
        {event(Progress::Kind::Elapsed, 0.0, 12.5), "12.5 s"},
        {event(Progress::Kind::Refined, 0.32616058400398728123), "Refined R: 0.32616058400398728612"},
        {event(Progress::Kind::CellsRegenerated, 0.0), "Empty Voronoi cell found - regenerating initial points."},
        {warning, "cannot certify a radius: no cells"},
        {event(Progress::Kind::Improvement, 0.5), ""},
        {event(Progress::Kind::RunFinished, 0.5), ""},
        {event(Progress::Kind::RunStarted, 0.0), ""},
    };
    for (const auto& [progress, text] : cases) EXPECT_EQ(search_event_text(progress), text) << text;
}

// The closing line names the best radius with its unit, the mean, the runs
// and the files; a start without files leaves them out.
TEST(EventText, TheClosingSummaryNamesTheAnswerAndItsFiles) {
    CoverResult result;
    result.radius = 854.60868813005697575;
    result.mean_radius = 854.608688130797;
    // Only the number of runs reaches the text, so default-made entries are enough.
    result.runs.resize(2);
    result.best_files = {"r/Park/12-constrained.txt", "r/Park/12-constrained.geojson", "r/Park/12-constrained.svg"};
    EXPECT_EQ(closing_summary_text(result, "m"),
              "best R 854.608688130057 m, mean 854.608688130797 m, 2 runs; best placement r/Park/12-constrained.txt; "
              "maps r/Park/12-constrained.geojson, r/Park/12-constrained.svg");
    // One run takes the singular, an empty unit leaves no blank before the comma, and an empty
    // file list drops both the placement and the maps.
    result.runs.resize(1);
    result.best_files.clear();
    result.radius = result.mean_radius = 0.25;
    EXPECT_EQ(closing_summary_text(result, ""), "best R 0.25, mean 0.25, 1 run");
}

TEST(EventText, ThePlanSaysHowLongTheStartTakesAndHowToBoundIt) {
    // Ten runs, five at a time, make two rounds of 3540 s, hence 7080 s, or 1.967 h. The end time
    // is passed in as text, so the result does not depend on the clock.
    EXPECT_EQ(plan_text(10, 5, 3540, 7080, "16:40:00"),
              "no --total-time, --time-limit or --cycles given: 10 runs of up to 59 min, 5 at a time, planned to "
              "take up to 1.967 h (until 16:40:00); --total-time SECONDS sets a budget for the whole start");
}

}  // namespace

}  // namespace polycover
