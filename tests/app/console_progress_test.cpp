#include "app/console_progress.h"

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

Progress event(Progress::Kind kind, int run) {
    Progress progress;
    progress.kind = kind;
    progress.run = run;
    return progress;
}

std::string console_text(const std::vector<Progress>& events, bool parallel) {
    std::ostringstream console;
    ConsoleProgress progress({false, std::chrono::steady_clock::now(), std::nullopt, 2}, parallel, console);
    for (const Progress& e : events) progress.show(e);
    return console.str();
}

// A run's start, its search's lines and its end as the console shows them;
// a line of the call's own never carries a run's mark.
TEST(ConsoleProgress, PrintsTheRunsLinesMarkedWhenRunsGoSideBySide) {
    Progress started = event(Progress::Kind::RunStarted, 1);
    started.seed = 18446744073709551615ULL;
    Progress line = event(Progress::Kind::CycleStarted, 1);
    line.radius = 0.5;
    Progress own = event(Progress::Kind::Message, -1);
    own.text = "geographic region: solved";
    Progress better = event(Progress::Kind::Improvement, 1);
    better.radius = 0.4;
    Progress finished = event(Progress::Kind::RunFinished, 1);
    finished.radius = 0.1;
    const std::vector<Progress> events{own, started, line, better, finished};
    EXPECT_EQ(console_text(events, false),
              "geographic region: solved\nRUN 1\nseed: 18446744073709551615\nfind R: 0.5 "
              "--------------------------------------------------\n"
              "final R: 0.10000000000000000555\n");
    EXPECT_EQ(console_text(events, true),
              "geographic region: solved\n[run 1] RUN 1\n[run 1] seed: 18446744073709551615\n[run 1] find R: 0.5 "
              "--------------------------------------------------\n"
              "[run 1] final R: 0.10000000000000000555\n");
}

}  // namespace

}  // namespace polycover
