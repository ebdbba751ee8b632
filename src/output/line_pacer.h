#pragma once

#include <chrono>
#include <optional>

namespace polycover {

// Lets one kind of console line through at most once per interval: the first
// at once, any later one only when the interval has passed since the last
// that went through. A region on which the search repeats a step many times a
// second (a sliver, cells lost by the clipping) then cannot flood the console.
class LinePacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit LinePacer(Clock::duration interval = std::chrono::seconds(1)) : interval_(interval) {}

    // True when a line may go out at `now`, which then counts as its time.
    bool due(Clock::time_point now = Clock::now()) {
        if (last_ && now - *last_ < interval_) return false;
        last_ = now;
        return true;
    }

private:
    Clock::duration interval_;
    std::optional<Clock::time_point> last_;
};

}  // namespace polycover
