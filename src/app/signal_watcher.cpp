#include "app/signal_watcher.h"

#include <pthread.h>

#include <cstdlib>
#include <ctime>

namespace polycover {

namespace {
// How long the watcher waits for a signal before it looks whether it is done.
constexpr long kPollNanoseconds = 20'000'000;
}  // namespace

SignalWatcher::SignalWatcher(StopSource& stop) : mStop(stop) {
    sigemptyset(&mWatched);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&mWatched, signal);
    pthread_sigmask(SIG_BLOCK, &mWatched, &mOldMask);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &mOldPipe);
    mWatcher = std::thread([this] { watch(); });
}

SignalWatcher::~SignalWatcher() {
    mDone = true;
    mWatcher.join();
    // A signal that came after the watcher's last look must not kill the
    // process when the mask is restored: its stop has been honoured anyway.
    const timespec now{0, 0};
    while (sigtimedwait(&mWatched, nullptr, &now) > 0) {}
    sigaction(SIGPIPE, &mOldPipe, nullptr);
    pthread_sigmask(SIG_SETMASK, &mOldMask, nullptr);
}

void SignalWatcher::watch() {
    const timespec poll{0, kPollNanoseconds};
    while (!mDone) {
        const int signal = sigtimedwait(&mWatched, nullptr, &poll);
        if (signal <= 0) continue;
        int none = 0;
        if (mSignal.compare_exchange_strong(none, signal)) {
            mStop.request_stop();
        } else {
            std::_Exit(exit_status_for_signal(signal));
        }
    }
}

}  // namespace polycover
