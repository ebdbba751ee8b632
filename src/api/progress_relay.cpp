/*
 * Turns run events into Progress values and sends them all through deliver(), which calls the
 * callback under a lock. Radii are converted before that, so the callback sees file units only.
 */
#include "api/progress_relay.h"

#include "api/file_units_line.h"

namespace polycover {

void ProgressRelay::run_started(int run, std::uint64_t seed) {
    Progress progress;
    progress.kind = Progress::Kind::RunStarted;
    progress.run = run;
    progress.seed = seed;
    deliver(progress);
}

void ProgressRelay::line(int run, const std::string& text) {
    // Tested here as well, so that no text is searched and rewritten when nobody listens.
    if (!mCallback) return;
    deliver({Progress::Kind::Message, run, 0.0, 0.0, 0, line_in_file_units(text, mMap)});
}

void ProgressRelay::message(const std::string& text) { deliver({Progress::Kind::Message, -1, 0.0, 0.0, 0, text}); }

void ProgressRelay::improvement(int run, double radius, double seconds) {
    deliver({Progress::Kind::Improvement, run, mMap.length_to_file(radius), seconds, 0, {}});
}

void ProgressRelay::run_finished(const RunRecord& record) {
    deliver({Progress::Kind::RunFinished, record.run, mMap.length_to_file(record.radius), record.seconds, 0, {}});
}

void ProgressRelay::deliver(const Progress& progress) {
    if (!mCallback) return;
    const std::lock_guard lock(mMutex);
    // After an exception the callback is not called again; after a false answer, events from runs
    // still closing do reach it.
    if (mError) return;
    try {
        if (!mCallback(progress)) mStop.request();
    } catch (...) {
        mError = std::current_exception();
        mStop.request();
    }
}

}  // namespace polycover
