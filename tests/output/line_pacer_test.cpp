#include "output/line_pacer.h"

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

using std::chrono::milliseconds;

// Lines asked for at the given milliseconds after a start; which go out.
std::vector<bool> paced(const std::vector<int>& at) {
    LinePacer pacer;
    const LinePacer::Clock::time_point start{};
    std::vector<bool> out;
    for (int ms : at) out.push_back(pacer.due(start + milliseconds(ms)));
    return out;
}

TEST(LinePacer, LetsTheFirstLineThroughAndThenOnePerSecond) {
    EXPECT_EQ(paced({0, 1, 999, 1000, 1001, 1999, 2000}),
              (std::vector<bool>{true, false, false, true, false, false, true}));
    // A held-back line does not count: the next one is measured from the
    // last that went out.
    EXPECT_EQ(paced({5, 900, 1004, 1005, 2004}), (std::vector<bool>{true, false, false, true, false}));
    EXPECT_EQ(paced({0, 5000, 5999, 6000}), (std::vector<bool>{true, true, false, true}));
}

}  // namespace

}  // namespace polycover
