#include "api/progress_relay.h"

namespace polycover {

void ProgressRelay::deliver(const Progress& progress) {
    if (!mCallback) return;
    const std::lock_guard lock(mMutex);
    if (mError) return;
    try {
        if (!mCallback(progress)) mStop.request();
    } catch (...) {
        mError = std::current_exception();
        mStop.request();
    }
}

}  // namespace polycover
