#pragma once

#include <iostream>
#include <string>

#include "problem/reporter.h"

namespace polycover {

// The search's lines on stdout, each flushed at once so that a watcher sees
// progress as it happens.
class ConsoleReporter final : public Reporter {
public:
    void line(const std::string& text) override { std::cout << text << std::endl; }
};

}  // namespace polycover
