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
    : active_(active), started_(started), budget_(budget_seconds), runs_(runs) {
    if (active_) ticker_ = std::jthread([this](std::stop_token stop) { tick(stop); });
}

ProgressLine::~ProgressLine() {
    if (!active_) return;
    ticker_.request_stop();
    wake_.notify_all();
    ticker_.join();
    const std::lock_guard lock(mutex_);
    clear();
}

bool ProgressLine::stderr_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

std::string ProgressLine::text() const {
    std::ostringstream out;
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(0);
    out << "polycover: " << std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count() << " s";
    if (budget_) out << " of " << *budget_ << " s";
    out << ", " << finished_ << "/" << runs_ << " runs finished";
    if (best_) {
        out.unsetf(std::ios::floatfield);
        out.precision(10);
        out << ", best R " << *best_;
    }
    return out.str();
}

void ProgressLine::draw() { std::cerr << (kClearLine + text()) << std::flush; }

void ProgressLine::clear() { std::cerr << kClearLine << std::flush; }

void ProgressLine::print(std::ostream& out, const std::string& line) {
    const std::lock_guard lock(mutex_);
    if (active_) clear();
    out << (line + "\n") << std::flush;
    if (active_) draw();
}

void ProgressLine::improvement(double radius) {
    const std::lock_guard lock(mutex_);
    if (!best_ || radius < *best_) best_ = radius;
    if (active_) draw();
}

void ProgressLine::run_finished(double radius) {
    const std::lock_guard lock(mutex_);
    ++finished_;
    if (!best_ || radius < *best_) best_ = radius;
    if (active_) draw();
}

void ProgressLine::tick(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        draw();
        wake_.wait_for(lock, stop, std::chrono::seconds(1), [] { return false; });
    }
}

}  // namespace polycover
