/*
 * Keeps one status line on stderr by erasing and rewriting it, both from a ticker thread and from
 * the methods that report progress. One mutex guards the counters and keeps terminal writes from
 * interleaving; draw and clear take no lock themselves, so the methods calling them hold it
 * already.
 */
#include "app/progress_line.h"

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <sstream>

namespace polycover {

namespace {
constexpr const char* kClearLine = "\r\033[K";
}  // namespace

ProgressLine::ProgressLine(bool active, std::chrono::steady_clock::time_point started,
                           std::optional<double> budget_seconds, int runs)
    : mActive(active), mStarted(started), mBudget(budget_seconds), mRuns(runs) {
    if (mActive) mTicker = std::jthread([this](std::stop_token stop) { tick(stop); });
}

ProgressLine::~ProgressLine() {
    if (!mActive) return;
    mTicker.request_stop();
    mWake.notify_all();
    // Joined before the mutex is taken, because the ticker needs that mutex to leave its wait;
    // holding it here would deadlock.
    mTicker.join();
    const std::lock_guard lock(mMutex);
    clear();
}

bool ProgressLine::stderr_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

std::string ProgressLine::text() const {
    std::ostringstream out;
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(0);
    out << "polycover: " << std::chrono::duration<double>(std::chrono::steady_clock::now() - mStarted).count() << " s";
    if (mBudget) out << " of " << *mBudget << " s";
    out << ", " << mFinished << "/" << mRuns << " runs finished";
    if (mBest) {
        // Without fixed notation the precision counts significant digits, so 12.5 shows as 12.5
        // and not as 12.5000000000.
        out.unsetf(std::ios::floatfield);
        out.precision(10);
        out << ", best R " << *mBest;
    }
    return out.str();
}

void ProgressLine::draw() { std::cerr << (kClearLine + text()) << std::flush; }

void ProgressLine::clear() { std::cerr << kClearLine << std::flush; }

void ProgressLine::print(std::ostream& out, const std::string& line) {
    const std::lock_guard lock(mMutex);
    if (mActive) clear();
    out << (line + "\n") << std::flush;
    if (mActive) draw();
}

void ProgressLine::improvement(double radius) {
    const std::lock_guard lock(mMutex);
    if (!mBest || radius < *mBest) mBest = radius;
    if (mActive) draw();
}

void ProgressLine::run_finished(double radius) {
    const std::lock_guard lock(mMutex);
    ++mFinished;
    if (!mBest || radius < *mBest) mBest = radius;
    if (mActive) draw();
}

void ProgressLine::tick(std::stop_token stop) {
    std::unique_lock lock(mMutex);
    while (!stop.stop_requested()) {
        draw();
        // The predicate is never true, so the wait ends after a second or on a stop request;
        // meanwhile the mutex is free for the other methods.
        mWake.wait_for(lock, stop, std::chrono::seconds(1), [] { return false; });
    }
}

}  // namespace polycover
