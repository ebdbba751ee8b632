#pragma once

#include <string>

#include "polycover/polycover.h"

namespace polycover {

// Radii on the console carry 20 significant digits, enough to tell apart
// radii that the result files (15 digits) show as equal.
constexpr int kConsoleDigits = 20;

// A duration for the console, in the largest fitting unit: "ms" below 1 s,
// "s" below 1 min, "min" below 1 h, else "h"; at most three decimals, no
// trailing zeros ("1.246 s", "64 ms").
std::string duration_text(double seconds);

// The console line of a message or of a search's event ("initial R = r",
// "Raw R: r", "search cycles from R = r", a duration, "Refined R: r", the
// empty-cell restart), its radius in the region's units as the event carries
// it; empty for the run loop's own kinds (a run's start, improvement and end).
std::string search_event_text(const Progress& event);

// The line that closes a start on the console: the best radius with its
// unit ("m", or empty for plane units), the mean over the runs, how many
// ran, and the files the best placement went to.
std::string closing_summary_text(const CoverResult& result, const std::string& unit);

// The line told once when a start was given no budget: how many runs, of
// what time limit, how many at a time, and when it is planned to end.
std::string plan_text(int runs, int jobs, double time_limit_seconds, double planned_seconds,
                      const std::string& planned_end);

}  // namespace polycover
