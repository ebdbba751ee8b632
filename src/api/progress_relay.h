#pragma once

#include <exception>
#include <mutex>
#include <string>

#include "api/run_loop.h"
#include "polycover/polycover.h"
#include "problem/reporter.h"
#include "problem/stop_request.h"

namespace polycover {

// Passes the runs' improvements and ends to the caller's callback, one call
// at a time, and turns its answer into a stop request. An exception from the
// callback stops the search too; rethrow() hands it on once the runs are
// over, since it must not leave a run's thread.
class ProgressRelay final : public Reporter {
public:
    ProgressRelay(const ProgressCallback& callback, StopRequest& stop) : mCallback(callback), mStop(stop) {}

    void line(const std::string&) override {}
    void improvement(int run, double radius, double seconds) override {
        deliver({Progress::Kind::Improvement, run, radius, seconds});
    }
    void run_finished(const RunRecord& record) {
        deliver({Progress::Kind::RunFinished, record.run, record.radius, record.seconds});
    }
    void rethrow() const {
        if (mError) std::rethrow_exception(mError);
    }

private:
    void deliver(const Progress& progress);

    const ProgressCallback& mCallback;
    StopRequest& mStop;
    std::mutex mMutex;
    std::exception_ptr mError;
};

}  // namespace polycover
