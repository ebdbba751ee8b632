/*
 * Copies a set of process-wide variables into an object on construction and assigns them back on
 * destruction, so what a test writes to them lasts only for that object's scope. Nothing is reset
 * on entry: the test starts from the values it finds, and the guard has to be constructed before
 * the first write.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "problem/state.h"

namespace polycover {

namespace test_support {

// Saves the process-wide instance, run, clock, file and seed state and
// puts it back when the test ends, so tests cannot leak settings into each
// other.
class ProblemStateGuard {
public:
    ProblemStateGuard()
        : mRegion(Region),
          mConstraint(CONSTRAINT),
          mBorder(border),
          mHoles(holes),
          mBox{x_min, x_max, y_min, y_max},
          mR(R),
          mTimeStart(TIME_START),
          mTimeLimit(TIME_LIMIT),
          mTime(TIME),
          mMaxCycles(MAX_CYCLES),
          mDataDir(DATA_DIR),
          mResultsDir(RESULTS_DIR),
          mSeed(SEED),
          mSeedCounter(SEED_COUNTER) {}
    // Scope exit alone triggers the restore, so it also happens when a failed ASSERT returns
    // early.
    ~ProblemStateGuard() {
        Region = mRegion;
        CONSTRAINT = mConstraint;
        border = mBorder;
        holes = mHoles;
        // The indices follow the initialiser of mBox: x_min, x_max, y_min, y_max.
        x_min = mBox[0];
        x_max = mBox[1];
        y_min = mBox[2];
        y_max = mBox[3];
        R = mR;
        TIME_START = mTimeStart;
        TIME_LIMIT = mTimeLimit;
        TIME = mTime;
        MAX_CYCLES = mMaxCycles;
        DATA_DIR = mDataDir;
        RESULTS_DIR = mResultsDir;
        SEED = mSeed;
        SEED_COUNTER = mSeedCounter;
    }
    // A copy would write the saved values back a second time, possibly over later settings.
    ProblemStateGuard(const ProblemStateGuard&) = delete;
    ProblemStateGuard& operator=(const ProblemStateGuard&) = delete;

private:
    std::string mRegion;
    bool mConstraint;
    Polygon mBorder;
    std::vector<Polygon> mHoles;
    double mBox[4];
    double mR;
    std::chrono::steady_clock::time_point mTimeStart;
    double mTimeLimit;
    double mTime;
    std::optional<long long> mMaxCycles;
    std::string mDataDir;
    std::string mResultsDir;
    std::optional<std::uint64_t> mSeed;
    std::uint64_t mSeedCounter;
};

}  // namespace test_support

}  // namespace polycover
