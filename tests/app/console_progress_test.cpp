/*
 * Feeds hand-built progress events to a ConsoleProgress and compares the text it writes with the
 * expected console lines. Each check gets a fresh printer over its own string stream, so nothing
 * remembered from one event list reaches the next. The order of the events matters: whether a
 * cycle or duration line appears depends on what the same run has shown before.
 */
#include "app/console_progress.h"

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

// Fields left unset keep the defaults of Progress; the second test relies on them for its "0 ms"
// and "R = 0" texts.
Progress event(Progress::Kind kind, int run) {
    Progress progress;
    progress.kind = kind;
    progress.run = run;
    return progress;
}

std::string console_text(const std::vector<Progress>& events, bool parallel) {
    std::ostringstream console;
    ConsoleProgress progress({false, {std::chrono::steady_clock::now(), std::nullopt, 2, ""}}, parallel, console);
    for (const Progress& e : events) progress.show(e);
    return console.str();
}

// A run's start, its search's lines and its end as the console shows them:
// the first search cycle only, a duration echoed by the write right after it
// left out; a line of the call's own never carries a run's mark.
TEST(ConsoleProgress, PrintsTheRunsLinesMarkedWhenRunsGoSideBySide) {
    Progress started = event(Progress::Kind::RunStarted, 1);
    // The largest 64-bit unsigned value: a seed passed through a signed type or a double would
    // print differently.
    started.seed = 18446744073709551615ULL;
    Progress cycle = event(Progress::Kind::CycleStarted, 1);
    cycle.radius = 0.5;
    Progress own = event(Progress::Kind::Message, -1);
    own.text = "geographic region: solved";
    Progress better = event(Progress::Kind::Improvement, 1);
    better.radius = 0.4;
    Progress written = event(Progress::Kind::Elapsed, 1);
    // Two durations 1 ms apart, 1.246 s and 1.247 s. The second directly follows the first and is
    // dropped, but 1.246 s prints again once a Refined line stands between.
    written.seconds = 1.2459999999999999964;
    Progress echoed = written;
    echoed.seconds = 1.2470000000000001084;
    Progress refined = event(Progress::Kind::Refined, 1);
    refined.radius = 0.25;
    Progress finished = event(Progress::Kind::RunFinished, 1);
    finished.radius = 0.1;
    const std::vector<Progress> events{own, started, cycle, better, written, echoed, cycle, refined, written, finished};
    EXPECT_EQ(console_text(events, false),
              "geographic region: solved\nRUN 1\nseed: 18446744073709551615\nsearch cycles from R = 0.5\n1.246 s\n"
              "Refined R: 0.25\n1.246 s\nfinal R: 0.10000000000000000555\n");
    // RunStarted gives two lines and each takes the mark; the message with run -1 stays bare.
    EXPECT_EQ(console_text(events, true),
              "geographic region: solved\n[run 1] RUN 1\n[run 1] seed: 18446744073709551615\n"
              "[run 1] search cycles from R = 0.5\n[run 1] 1.246 s\n[run 1] Refined R: 0.25\n[run 1] 1.246 s\n"
              "[run 1] final R: 0.10000000000000000555\n");
}

// Runs side by side keep their own cycle lines and echoes apart.
TEST(ConsoleProgress, EachRunShowsItsOwnFirstCycle) {
    std::vector<Progress> events;
    for (int run : {0, 1}) events.push_back(event(Progress::Kind::RunStarted, run));
    for (int k = 0; k < 3; ++k) events.push_back(event(Progress::Kind::CycleStarted, 0));
    events.push_back(event(Progress::Kind::Elapsed, 0));
    // Both durations are 0 and arrive back to back, yet both must print, since an echo counts only
    // within one run.
    events.push_back(event(Progress::Kind::Elapsed, 1));
    events.push_back(event(Progress::Kind::RunFinished, 1));
    events.push_back(event(Progress::Kind::RunFinished, 0));
    const std::string text = console_text(events, true);
    EXPECT_NE(text.find("[run 0] 0 ms\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[run 1] 0 ms\n"), std::string::npos) << text;
    // The first and last match coincide, so the three cycle events of run 0 leave no second line.
    EXPECT_EQ(text.find("[run 0] search cycles from R = 0\n"), text.rfind("[run 0] search cycles")) << text;
    EXPECT_EQ(text.find("[run 1] search cycles"), std::string::npos) << text;
}

}  // namespace

}  // namespace polycover
