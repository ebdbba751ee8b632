#pragma once

#include <string>

namespace polycover {

// The parts of a run, in the order it passes through them.
enum class RunPhase {
    Start,       // the initial solution, up to the covering the cycles start from
    Cycles,      // the search cycles from random placements
    Refinement,  // driving the best placement to its local optimum
    Close,       // the run file's final name and the run's end
};

// One thing a run's search tells; radii are in the solver's units, so that
// whoever shows them converts them into the units it shows.
struct SearchEvent {
    enum class Kind {
        InitialRadius,     // the radius of the first local search, `radius`
        FirstCovering,     // the covering the cycles start from, `radius`
        CycleStarted,      // a search cycle starts below the run's best `radius`
        Elapsed,           // `seconds` since the run started: a run-file write or the search's end
        Refined,           // the refinement lowered the run's best to `radius`
        CellsRegenerated,  // an empty Voronoi cell made the local search draw fresh points
        Warning,           // something the search could not do, said in `text`
    };
    Kind kind = Kind::Warning;
    double radius = 0.0;
    double seconds = 0.0;
    std::string text;
};

// Receives what a search reports. The search itself writes nowhere: the
// program entry decides where its events go (the console, a log, nothing)
// and how they read.
class Reporter {
public:
    virtual ~Reporter() = default;
    virtual void report(const SearchEvent& event) = 0;
    // The run enters `phase`; what it reports next belongs to it.
    virtual void phase(RunPhase phase) { (void)phase; }
    // The run found a covering better than its best so far.
    virtual void improvement(int run, double radius, double seconds) {
        (void)run;
        (void)radius;
        (void)seconds;
    }
};

// Drops everything: for searches whose progress nobody reads.
class SilentReporter final : public Reporter {
public:
    void report(const SearchEvent&) override {}
};

}  // namespace polycover
