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
    if (!line_) line_.emplace(status_.active, status_.started, status_.budget_seconds, status_.runs);
    switch (event.kind) {
    case Progress::Kind::RunStarted:
        print(event.run, "RUN " + std::to_string(event.run));
        print(event.run, "seed: " + std::to_string(event.seed));
        break;
    case Progress::Kind::Improvement: line_->improvement(event.radius); break;
    case Progress::Kind::RunFinished:
        print(event.run, final_radius_line(event.radius));
        line_->run_finished(event.radius);
        break;
    case Progress::Kind::FileProblem: line_->print(errors_, "polycover: " + event.text); break;
    default: print(event.run, search_event_text(event)); break;
    }
}

void ConsoleProgress::print(int run, const std::string& text) {
    const bool marked = parallel_ && run >= 0;
    line_->print(console_, marked ? "[run " + std::to_string(run) + "] " + text : text);
}

}  // namespace polycover
