#include "app/event_text.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

TEST(EventText, DurationsChangeUnitAtASecondAMinuteAndAnHour) {
    const std::vector<std::pair<double, const char*>> cases{
        {0, "0 ms"},
        {0.5, "500 ms"},
        {0.999, "999 ms"},
        {0.99951171875, "999.51171875 ms"},
        {1, "1 s"},
        {1.25, "1.25 s"},
        {59.999, "59.999000000000002331 s"},
        {60, "1 min"},
        {61, "1.0166666666666666075 min"},
        {90, "1.5 min"},
        {3599.999, "59.99998333333333278 min"},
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
    const std::vector<std::pair<Progress, std::string>> cases{
        {event(Progress::Kind::InitialRadius, 0.25), "initial R = 0.25"},
        {event(Progress::Kind::FirstCovering, 0.1), "Raw R: 0.10000000000000000555"},
        {event(Progress::Kind::CycleStarted, 4096), "find R: 4096 --------------------------------------------------"},
        {event(Progress::Kind::CycleStarted, INFINITY),
         "find R: inf --------------------------------------------------"},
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

}  // namespace

}  // namespace polycover
