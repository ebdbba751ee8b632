#include "app/event_text.h"

#include <sstream>

namespace polycover {

namespace {

std::string radius_line(const char* label, double radius, const char* tail = "") {
    std::ostringstream out;
    out.precision(kConsoleDigits);
    out << label << radius << tail;
    return out.str();
}

}  // namespace

std::string duration_text(double seconds) {
    std::ostringstream out;
    out.precision(kConsoleDigits);
    if (seconds < 1) {
        out << seconds * 1000 << " ms";
    } else if (seconds < 60) {
        out << seconds << " s";
    } else if (seconds < 3600) {
        out << seconds / 60 << " min";
    } else {
        out << seconds / 3600 << " h";
    }
    return out.str();
}

std::string search_event_text(const Progress& event) {
    switch (event.kind) {
    case Progress::Kind::Message:
    case Progress::Kind::FileProblem: return event.text;
    case Progress::Kind::InitialRadius: return radius_line("initial R = ", event.radius);
    case Progress::Kind::FirstCovering: return radius_line("Raw R: ", event.radius);
    case Progress::Kind::CycleStarted:
        return radius_line("find R: ", event.radius, " --------------------------------------------------");
    case Progress::Kind::Elapsed: return duration_text(event.seconds);
    case Progress::Kind::Refined: return radius_line("Refined R: ", event.radius);
    case Progress::Kind::CellsRegenerated: return "Empty Voronoi cell found - regenerating initial points.";
    case Progress::Kind::Improvement:
    case Progress::Kind::RunFinished:
    case Progress::Kind::RunStarted: break;
    }
    return {};
}

}  // namespace polycover
