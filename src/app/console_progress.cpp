/*
 * Turns the progress events of a start into console lines, keeping a little state per run to drop
 * repeats and passing the output through one shared line object that is created at the first
 * event.
 */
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
    if (!line_) line_.emplace(status_.active, status_.plan);
    RunLines& run = runs_[event.run];
    switch (event.kind) {
    case Progress::Kind::RunStarted:
        print(event.run, "RUN " + std::to_string(event.run));
        print(event.run, "seed: " + std::to_string(event.seed));
        run.last_was_duration = false;
        return;
    case Progress::Kind::Improvement: line_->improvement(event.radius); return;
    case Progress::Kind::CycleStarted:
        // The first cycle of a run is announced and its later ones are dropped.
        if (run.cycles_shown) return;
        run.cycles_shown = true;
        break;
    case Progress::Kind::RunFinished:
        print(event.run, final_radius_line(event.radius));
        line_->run_finished(event.radius);
        // `run` refers into this entry and must not be used afterwards.
        runs_.erase(event.run);
        return;
    case Progress::Kind::FileProblem: line_->print(errors_, "polycover: " + event.text); return;
    case Progress::Kind::Elapsed:
        // Of several Elapsed events in a row the first is printed; another printed event of the
        // run clears the mark.
        if (!run.last_was_duration) print(event.run, search_event_text(event));
        run.last_was_duration = true;
        return;
    default: break;
    }
    print(event.run, search_event_text(event));
    run.last_was_duration = false;
}

void ConsoleProgress::print(int run, const std::string& text) {
    // With parallel runs a line of run 3 reads "[run 3] seed: 7"; a negative run number gets no
    // prefix.
    const bool marked = parallel_ && run >= 0;
    line_->print(console_, marked ? "[run " + std::to_string(run) + "] " + text : text);
}

}  // namespace polycover
