/*
 * Builds the wording of the console lines as plain strings and prints nothing, so the caller picks
 * the stream. Radii in search events go through radius_line, those of the closing summary through
 * length_text with fewer digits. Elapsed events and the plan share duration_text, which scales the
 * seconds and leaves rounding to three_decimals.
 */
#include "app/event_text.h"

#include <cstdio>
#include <sstream>

namespace polycover {

namespace {

// The label brings its own separator. In the stream's default notation the precision counts
// significant digits and drops trailing zeros: 0.5 stays "0.5", while 0.1 shows as
// "0.10000000000000000555".
std::string radius_line(const char* label, double radius) {
    std::ostringstream out;
    out.precision(kConsoleDigits);
    out << label << radius;
    return out.str();
}

// `value` with at most three decimals and none that are trailing zeros.
std::string three_decimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string shown = text;
    // "1.250" becomes "1.25"; "64.000" becomes "64." and then "64". The trim stops at the point,
    // so "100.000" keeps its whole-number zeros, and text without a point, such as "inf", is left
    // alone.
    if (shown.find('.') != std::string::npos) {
        shown.erase(shown.find_last_not_of('0') + 1);
        if (shown.back() == '.') shown.pop_back();
    }
    return shown;
}

// A radius as the result files write it (15 significant digits), with its unit.
std::string length_text(double length, const std::string& unit) {
    std::ostringstream out;
    out.precision(15);
    out << length << (unit.empty() ? "" : " " + unit);
    return out.str();
}

}  // namespace

// The upper limits are exclusive: 0.064 gives "64 ms", 60 gives "1 min", 90 gives "1.5 min" and
// 3600 gives "1 h".
std::string duration_text(double seconds) {
    if (seconds < 1) return three_decimals(seconds * 1000) + " ms";
    if (seconds < 60) return three_decimals(seconds) + " s";
    if (seconds < 3600) return three_decimals(seconds / 60) + " min";
    return three_decimals(seconds / 3600) + " h";
}

std::string search_event_text(const Progress& event) {
    switch (event.kind) {
    case Progress::Kind::Message:
    case Progress::Kind::FileProblem: return event.text;
    case Progress::Kind::InitialRadius: return radius_line("initial R = ", event.radius);
    case Progress::Kind::FirstCovering: return radius_line("Raw R: ", event.radius);
    case Progress::Kind::Elapsed: return duration_text(event.seconds);
    case Progress::Kind::CycleStarted: return radius_line("search cycles from R = ", event.radius);
    case Progress::Kind::Refined: return radius_line("Refined R: ", event.radius);
    case Progress::Kind::CellsRegenerated: return "Empty Voronoi cell found - regenerating initial points.";
    // Listed without a default label, so a compiler can warn when a new kind is not handled here.
    case Progress::Kind::Improvement:
    case Progress::Kind::RunFinished:
    case Progress::Kind::RunStarted: break;
    }
    return {};
}

std::string closing_summary_text(const CoverResult& result, const std::string& unit) {
    std::string text = "best R " + length_text(result.radius, unit) + ", mean " +
                       length_text(result.mean_radius, unit) + ", " + std::to_string(result.runs.size()) +
                       (result.runs.size() == 1 ? " run" : " runs");
    // The first file is named as the placement and the rest as maps: files a, b and c give "; best
    // placement a; maps b, c". Without files the line ends after the run count.
    if (!result.best_files.empty()) {
        text += "; best placement " + result.best_files.front();
        for (std::size_t i = 1; i < result.best_files.size(); ++i)
            text += (i == 1 ? "; maps " : ", ") + result.best_files[i];
    }
    return text;
}

std::string plan_text(int runs, int jobs, double time_limit_seconds, double planned_seconds,
                      const std::string& planned_end) {
    // The opening words are fixed, so call this only for a start that has none of the three
    // options. A limit of 3540 seconds reads "59 min"; `planned_end` is inserted as given.
    return "no --total-time, --time-limit or --cycles given: " + std::to_string(runs) +
           (runs == 1 ? " run" : " runs") + " of up to " + duration_text(time_limit_seconds) + ", " +
           std::to_string(jobs) + " at a time, planned to take up to " + duration_text(planned_seconds) +
           " (until " + planned_end + "); --total-time SECONDS sets a budget for the whole start";
}

}  // namespace polycover
