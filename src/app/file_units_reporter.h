#pragma once

#include <string>

#include "problem/reporter.h"
#include "problem/results.h"

namespace polycover {

// Passes the search's lines on with the radius they report ("R: r",
// "R = r") in the file's units instead of the solver's, as the result files
// have it. Under the identity map every line passes unchanged.
class FileUnitsReporter final : public Reporter {
public:
    FileUnitsReporter(Reporter& inner, const CoordinateMap& map) : mInner(inner), mMap(map) {}

    void line(const std::string& text) override;
    void improvement(int run, double radius, double seconds) override {
        mInner.improvement(run, mMap.length_to_file(radius), seconds);
    }

private:
    Reporter& mInner;
    CoordinateMap mMap;
};

}  // namespace polycover
