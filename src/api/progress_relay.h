#pragma once

#include <cstdint>
#include <exception>
#include <mutex>
#include <string>

#include "api/run_loop.h"
#include "geometry/coordinate_map.h"
#include "polycover/polycover.h"
#include "problem/stop_request.h"

namespace polycover {

// Passes what the runs do to the caller's callback as Progress events, one
// call at a time, with radii in the file's units through `map`, and turns its
// answer into a stop request. An exception from the callback stops the
// search too; rethrow() hands it on once the runs are over, since it must not
// leave a run's thread.
class ProgressRelay final : public RunEvents {
public:
    ProgressRelay(const ProgressCallback& callback, StopRequest& stop, const CoordinateMap& map)
        : callback_(callback), stop_(stop), map_(map) {}

    void run_started(int run, std::uint64_t seed) override;
    void search_event(int run, RunPhase phase, const SearchEvent& event) override;
    void improvement(int run, RunPhase phase, double radius, double seconds) override;
    void run_finished(const RunRecord& record) override;
    // A line of the call's own, about no single run.
    void message(const std::string& text);
    // A result file that could not be written, renamed or appended to, or an
    // interrupted start's file that was given its final name.
    void file_problem(const std::string& text);

    void rethrow() const {
        if (error_) std::rethrow_exception(error_);
    }

private:
    void deliver(const Progress& progress);

    const ProgressCallback& callback_;
    StopRequest& stop_;
    const CoordinateMap& map_;
    std::mutex mutex_;
    std::exception_ptr error_;
};

}  // namespace polycover
