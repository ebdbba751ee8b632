#pragma once

#include <signal.h>

#include <atomic>
#include <thread>

#include "polycover/polycover.h"

namespace polycover {

// Signal disposition and the signal mask are the one piece of process-wide
// state the program cannot avoid; this class is the only place that touches
// them. While it lives, SIGINT, SIGTERM and SIGHUP are blocked in the thread
// that made it, and so in every thread started after, and a watcher thread
// takes them with sigtimedwait: nothing runs in a signal handler. The first
// raises `stop`, so that every run closes as usual; a second ends the process
// at once with status 128 + its number (the result files, replaced by
// rename, stay whole). SIGPIPE is ignored: a closed console shows up as a
// failed write, which console output shrugs off. Make it before any other
// thread; the old mask and disposition return when it goes.
class SignalWatcher {
public:
    explicit SignalWatcher(StopSource& stop);
    ~SignalWatcher();
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

    // The first signal taken, 0 while there is none.
    int signal_taken() const { return signal_.load(); }

private:
    void watch();

    StopSource& stop_;
    sigset_t watched_{};
    sigset_t old_mask_{};
    struct sigaction old_pipe_ {};
    std::atomic<int> signal_{0};
    std::atomic<bool> done_{false};
    std::thread watcher_;
};

// The exit status of a start that a signal stopped.
constexpr int exit_status_for_signal(int signal) { return 128 + signal; }

}  // namespace polycover
