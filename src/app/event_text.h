#pragma once

#include <string>

#include "polycover/polycover.h"

namespace polycover {

// Numbers on the console carry 20 significant digits, enough to tell apart
// radii that the result files (15 digits) show as equal.
constexpr int kConsoleDigits = 20;

// A duration for the console, in the largest fitting unit: "ms" below 1 s,
// "s" below 1 min, "min" below 1 h, else "h".
std::string duration_text(double seconds);

// The console line of a message or of a search's event ("initial R = r",
// "Raw R: r", "find R: r ---", a duration, "Refined R: r", the empty-cell
// restart), its radius in the region's units as the event carries it; empty
// for the run loop's own kinds (a run's start, improvement and end).
std::string search_event_text(const Progress& event);

}  // namespace polycover
