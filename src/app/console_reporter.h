#pragma once

#include <iostream>
#include <string>

#include "app/progress_line.h"
#include "problem/reporter.h"

namespace polycover {

// The search's lines on the console (stdout unless told otherwise), each
// flushed at once so that a watcher sees progress as it happens, around the
// status line of `progress`. Best effort: a console that went away (a closed
// pipe) makes the writes fail quietly and the runs go on.
class ConsoleReporter final : public Reporter {
public:
    ConsoleReporter(ProgressLine& progress, std::ostream& console = std::cout)
        : mProgress(progress), mConsole(console) {}
    void line(const std::string& text) override { mProgress.print(mConsole, text); }
    void improvement(int, double radius, double) override { mProgress.improvement(radius); }

private:
    ProgressLine& mProgress;
    std::ostream& mConsole;
};

}  // namespace polycover
