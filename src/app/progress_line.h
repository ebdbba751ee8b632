#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace polycover {

// One status line on stderr that updates in place: time elapsed (and the
// budget), runs finished and the best radius so far. Drawn only when stderr
// is a terminal; otherwise every call just passes console lines through.
// Redrawn once a second and on every change; thread-safe.
class ProgressLine {
public:
    ProgressLine(bool active, std::chrono::steady_clock::time_point started, std::optional<double> budget_seconds,
                 int runs);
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
    const std::chrono::steady_clock::time_point started_;
    const std::optional<double> budget_;
    const int runs_;
    int finished_ = 0;
    std::optional<double> best_;
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread ticker_;
};

}  // namespace polycover
