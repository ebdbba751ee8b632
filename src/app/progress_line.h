#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace polycover {

// What the status line knows of the start before its runs.
struct StatusPlan {
    std::chrono::steady_clock::time_point started;
    // Seconds from `started` by which the start ends at the latest: its
    // total budget, or its rounds of runs at their time limit.
    std::optional<double> planned_seconds;
    int runs = 0;
    // The radius's unit, "m", or empty for the region's plane units.
    std::string unit;
};

// The wall-clock time `seconds` after `started`, as the console shows it
// ("14:32:05", with the date when it is not today).
std::string clock_time_after(std::chrono::steady_clock::time_point started, double seconds);

// One status line on stderr that updates in place: time elapsed (and the
// planned end), runs finished and the best radius so far with its unit.
// Drawn only when stderr is a terminal; otherwise every call just passes
// console lines through. Redrawn once a second and on every change;
// thread-safe.
class ProgressLine {
public:
    ProgressLine(bool active, StatusPlan plan);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // True when stderr is a terminal.
    static bool stderr_is_terminal();

    // Writes one console line to `out` (with its line break) without tearing
    // the status line.
    void print(std::ostream& out, const std::string& line);
    void improvement(double radius);
    void run_finished(double radius);

    // The status text as drawn.
    std::string text() const;

private:
    void draw();
    void clear();
    void tick(std::stop_token stop);

    const bool active_;
    const StatusPlan plan_;
    const std::string planned_end_;
    int finished_ = 0;
    std::optional<double> best_;
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread ticker_;
};

}  // namespace polycover
