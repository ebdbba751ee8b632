/*
 * Translates what runs report into public Progress events and passes them to the caller's
 * callback. The public methods only fill in an event, converting radii to the file's units;
 * deliver() alone calls the callback, and there the lock, the stop request and the kept exception
 * are handled.
 */
#include "api/progress_relay.h"

namespace polycover {

namespace {

Progress::Phase public_phase(RunPhase phase) {
    switch (phase) {
    case RunPhase::Start: return Progress::Phase::Start;
    case RunPhase::Cycles: return Progress::Phase::Cycles;
    case RunPhase::Refinement: return Progress::Phase::Refinement;
    case RunPhase::Close: break;
    }
    // Reached for Close; a RunPhase added without a case above would be reported as Close too.
    return Progress::Phase::Close;
}

Progress::Kind public_kind(SearchEvent::Kind kind) {
    switch (kind) {
    case SearchEvent::Kind::InitialRadius: return Progress::Kind::InitialRadius;
    case SearchEvent::Kind::FirstCovering: return Progress::Kind::FirstCovering;
    case SearchEvent::Kind::CycleStarted: return Progress::Kind::CycleStarted;
    case SearchEvent::Kind::Elapsed: return Progress::Kind::Elapsed;
    case SearchEvent::Kind::Refined: return Progress::Kind::Refined;
    case SearchEvent::Kind::CellsRegenerated: return Progress::Kind::CellsRegenerated;
    case SearchEvent::Kind::Warning: break;
    }
    // Warnings have no kind of their own here and go out as messages, with the event's text.
    return Progress::Kind::Message;
}

}  // namespace

void ProgressRelay::run_started(int run, std::uint64_t seed) {
    Progress progress;
    progress.kind = Progress::Kind::RunStarted;
    progress.run = run;
    progress.seed = seed;
    progress.phase = Progress::Phase::Start;
    deliver(progress);
}

void ProgressRelay::search_event(int run, RunPhase phase, const SearchEvent& event) {
    // The values are matched by position, so they must follow the order of Progress's members.
    deliver({public_kind(event.kind), run, map_.length_to_file(event.radius), event.seconds, 0, event.text,
             public_phase(phase)});
}

// Run -1 marks an event that belongs to no run.
void ProgressRelay::message(const std::string& text) { deliver({Progress::Kind::Message, -1, 0.0, 0.0, 0, text}); }

void ProgressRelay::file_problem(const std::string& text) {
    deliver({Progress::Kind::FileProblem, -1, 0.0, 0.0, 0, text});
}

void ProgressRelay::improvement(int run, RunPhase phase, double radius, double seconds) {
    deliver({Progress::Kind::Improvement, run, map_.length_to_file(radius), seconds, 0, {}, public_phase(phase)});
}

void ProgressRelay::run_finished(const RunRecord& record) {
    deliver({Progress::Kind::RunFinished,
             record.run,
             map_.length_to_file(record.radius),
             record.seconds,
             0,
             {},
             Progress::Phase::Close});
}

void ProgressRelay::deliver(const Progress& progress) {
    if (!callback_) return;
    // Held during the callback, which keeps calls from several runs apart. A callback that led
    // back into this relay on the same thread would lock the mutex twice.
    const std::lock_guard lock(mutex_);
    // After an exception the callback is not called again, so the first exception is the one kept.
    if (error_) return;
    try {
        // An answer of false only requests the stop: events of runs still winding down are
        // delivered all the same.
        if (!callback_(progress)) stop_.request();
    } catch (...) {
        error_ = std::current_exception();
        stop_.request();
    }
}

}  // namespace polycover
