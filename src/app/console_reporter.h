#pragma once

#include <iostream>
#include <string>

#include "problem/reporter.h"

namespace polycover {

// The search's lines on stdout, each flushed at once so that a watcher sees
// progress as it happens. Best effort: a console that went away (a closed
// pipe) makes the writes fail quietly and the runs go on. One line is one
// insertion, so that lines reach the console whole; the run loop serializes
// the calls of parallel runs.
class ConsoleReporter final : public Reporter {
public:
    explicit ConsoleReporter(std::ostream& console = std::cout) : mConsole(console) {}
    void line(const std::string& text) override { mConsole << (text + "\n") << std::flush; }

private:
    std::ostream& mConsole;
};

}  // namespace polycover
