#include "app/console_progress.h"

#include <sstream>

#include "app/event_text.h"

namespace polycover {

namespace {

std::string final_radius_line(double radius) {
    std::ostringstream out;
    out.precision(kConsoleDigits);
    out << "final R: " << radius;
    return out.str();
}

}  // namespace

void ConsoleProgress::show(const Progress& event) {
    if (!mLine) mLine.emplace(mStatus.active, mStatus.started, mStatus.budget_seconds, mStatus.runs);
    switch (event.kind) {
    case Progress::Kind::RunStarted:
        print(event.run, "RUN " + std::to_string(event.run));
        print(event.run, "seed: " + std::to_string(event.seed));
        break;
    case Progress::Kind::Improvement: mLine->improvement(event.radius); break;
    case Progress::Kind::RunFinished:
        print(event.run, final_radius_line(event.radius));
        mLine->run_finished(event.radius);
        break;
    case Progress::Kind::FileProblem: mLine->print(mErrors, "polycover: " + event.text); break;
    default: print(event.run, search_event_text(event)); break;
    }
}

void ConsoleProgress::print(int run, const std::string& text) {
    const bool marked = mParallel && run >= 0;
    mLine->print(mConsole, marked ? "[run " + std::to_string(run) + "] " + text : text);
}

}  // namespace polycover
