#pragma once

#include <string>

namespace polycover {

// Receives what a search reports. The search itself writes nowhere: the
// program entry decides where its lines go (the console, a log, nothing).
class Reporter {
public:
    virtual ~Reporter() = default;
    // One line of progress text, without its line break.
    virtual void line(const std::string& text) = 0;
    // The run found a covering better than its best so far.
    virtual void improvement(int run, double radius, double seconds) {
        (void)run;
        (void)radius;
        (void)seconds;
    }
};

// Drops everything: for searches whose progress nobody reads.
class SilentReporter final : public Reporter {
public:
    void line(const std::string&) override {}
};

}  // namespace polycover
