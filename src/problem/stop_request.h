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
        : deadline_(deadline), flag_(flag) {}
    StopRequest(const StopRequest&) = delete;
    StopRequest& operator=(const StopRequest&) = delete;

    void request() { raised_.store(true, std::memory_order_relaxed); }
    // Raised, or past the deadline.
    bool requested() const { return raised() || (deadline_ && std::chrono::steady_clock::now() >= *deadline_); }
    // Raised by request() or the flag, as opposed to the deadline.
    bool raised() const {
        return raised_.load(std::memory_order_relaxed) || (flag_ != nullptr && flag_->load(std::memory_order_relaxed));
    }

private:
    std::atomic<bool> raised_{false};
    std::optional<SteadyTime> deadline_;
    const std::atomic<bool>* flag_ = nullptr;
};

}  // namespace polycover
