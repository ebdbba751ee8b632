#include "app/signal_watcher.h"

#include <pthread.h>

#include <cstdlib>
#include <ctime>

namespace polycover {

namespace {
// How long the watcher waits for a signal before it looks whether it is done.
constexpr long kPollNanoseconds = 20'000'000;
}  // namespace

SignalWatcher::SignalWatcher(StopSource& stop) : stop_(stop) {
    sigemptyset(&watched_);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&watched_, signal);
    pthread_sigmask(SIG_BLOCK, &watched_, &old_mask_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &old_pipe_);
    watcher_ = std::thread([this] { watch(); });
}

SignalWatcher::~SignalWatcher() {
    done_ = true;
    watcher_.join();
    // A signal that came after the watcher's last look must not kill the
    // process when the mask is restored: its stop has been honoured anyway.
    const timespec now{0, 0};
    while (sigtimedwait(&watched_, nullptr, &now) > 0) {}
    sigaction(SIGPIPE, &old_pipe_, nullptr);
    pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
}

void SignalWatcher::watch() {
    const timespec poll{0, kPollNanoseconds};
    while (!done_) {
        const int signal = sigtimedwait(&watched_, nullptr, &poll);
        if (signal <= 0) continue;
        int none = 0;
        if (signal_.compare_exchange_strong(none, signal)) {
            stop_.request_stop();
        } else {
            std::_Exit(exit_status_for_signal(signal));
        }
    }
}

}  // namespace polycover
