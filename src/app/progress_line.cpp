/*
 * Keeps one status line on stderr current from two sides: a ticker thread that redraws it every
 * second, and callers that report radii, finished runs or console lines. Both hold mutex_ while
 * they draw or change the counters, so erasing, printing and redrawing happen as one step. With
 * active_ false no thread starts and nothing is drawn, but the counters still move.
 */
#include "app/progress_line.h"

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <iostream>
#include <sstream>
#include <utility>

namespace polycover {

namespace {
constexpr const char* kClearLine = "\r\033[K";
}  // namespace

std::string clock_time_after(std::chrono::steady_clock::time_point started, double seconds) {
    const auto since_start = std::chrono::steady_clock::now() - started;
    // Carries the steady start over to the wall clock by way of now. Started 90.7 s ago with 120 s
    // planned, the end is now - 90 s + 120 s.
    const auto end = std::chrono::system_clock::now() - std::chrono::duration_cast<std::chrono::seconds>(since_start) +
                     std::chrono::seconds(static_cast<long long>(seconds + 0.5));
    const std::time_t end_time = std::chrono::system_clock::to_time_t(end);
    const std::time_t now_time = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm end_local{}, now_local{};
    localtime_r(&end_time, &end_local);
    localtime_r(&now_time, &now_local);
    // The day of the year alone would also match the same day of another year.
    const bool today = end_local.tm_yday == now_local.tm_yday && end_local.tm_year == now_local.tm_year;
    char text[32];
    std::strftime(text, sizeof text, today ? "%H:%M:%S" : "%Y-%m-%d %H:%M:%S", &end_local);
    return text;
}

ProgressLine::ProgressLine(bool active, StatusPlan plan)
    : active_(active),
      plan_(std::move(plan)),
      planned_end_(plan_.planned_seconds ? clock_time_after(plan_.started, *plan_.planned_seconds) : "") {
    if (active_) ticker_ = std::jthread([this](std::stop_token stop) { tick(stop); });
}

ProgressLine::~ProgressLine() {
    if (!active_) return;
    ticker_.request_stop();
    wake_.notify_all();
    // Join before locking: the ticker must take mutex_ again to leave its wait, so joining with it
    // held would deadlock. Once joined, no redraw can follow the final clear().
    ticker_.join();
    const std::lock_guard lock(mutex_);
    clear();
}

bool ProgressLine::stderr_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

std::string ProgressLine::text() const {
    std::ostringstream out;
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(0);
    out << "polycover: " << std::chrono::duration<double>(std::chrono::steady_clock::now() - plan_.started).count()
        << " s";
    if (plan_.planned_seconds) out << " of " << *plan_.planned_seconds << " s, planned end " << planned_end_;
    out << ", " << finished_ << "/" << plan_.runs << " runs finished";
    if (best_) {
        // Back to general notation, where precision counts significant digits: 12.345678912 prints
        // as 12.34567891.
        out.unsetf(std::ios::floatfield);
        out.precision(10);
        out << ", best R " << *best_ << (plan_.unit.empty() ? "" : " " + plan_.unit);
    }
    return out.str();
}

// Callers hold mutex_, so draw() must not lock it.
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
        // The wait releases mutex_ for the other methods. Its predicate is always false, so only
        // the timeout or a stop request ends it.
        wake_.wait_for(lock, stop, std::chrono::seconds(1), [] { return false; });
    }
}

}  // namespace polycover
