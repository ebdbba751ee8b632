#pragma once

#include <atomic>
#include <chrono>
#include <optional>

#include "output/clock.h"

namespace polycover {

// Asks the runs of one start to wrap up: raised by request(), by a caller's
// flag or, with a deadline, by the clock once the start's total budget is
// spent. Every search phase looks at it between its steps and returns its
// best so far, so that each run still closes as usual. One per start, shared
// by all its runs; thread-safe.
class StopRequest {
public:
    StopRequest() = default;
    // `flag`, when given, raises the request as request() does; it must
    // outlive this object.
    explicit StopRequest(std::optional<SteadyTime> deadline, const std::atomic<bool>* flag = nullptr)
        : mDeadline(deadline), mFlag(flag) {}
    StopRequest(const StopRequest&) = delete;
    StopRequest& operator=(const StopRequest&) = delete;

    void request() { mRaised.store(true, std::memory_order_relaxed); }
    // Raised, or past the deadline.
    bool requested() const { return raised() || (mDeadline && std::chrono::steady_clock::now() >= *mDeadline); }
    // Raised by request() or the flag, as opposed to the deadline.
    bool raised() const {
        return mRaised.load(std::memory_order_relaxed) || (mFlag != nullptr && mFlag->load(std::memory_order_relaxed));
    }

private:
    std::atomic<bool> mRaised{false};
    std::optional<SteadyTime> mDeadline;
    const std::atomic<bool>* mFlag = nullptr;
};

}  // namespace polycover
