#pragma once

#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "app/progress_line.h"
#include "polycover/polycover.h"

namespace polycover {

// The runs' progress as the program's console lines (stdout unless told
// otherwise), each flushed at once so that a watcher sees progress as it
// happens, around the status line on stderr: "RUN <k>" and "seed: <s>" when a
// run starts, its search's lines, "final R: <r>" when it ends; with parallel
// runs every line of a run starts with "[run <k>] ". Of the search cycles
// only the first is shown ("search cycles from R = <r>"), and a duration
// right after another of the same run (a run file's write echoing the time
// just shown) is left out. Problems with result files go to `errors`
// (stderr) as "polycover: <problem>". The status line appears with the first
// event and goes with close(). Best effort: a console that went away (a
// closed pipe) makes the writes fail quietly and the runs go on. Takes one
// event at a time, as cover() hands them.
class ConsoleProgress {
public:
    struct Status {
        bool active = false;  // the status line is drawn (stderr is a terminal)
        StatusPlan plan;
    };

    ConsoleProgress(Status status, bool parallel, std::ostream& console = std::cout,
                    std::ostream& errors = std::cerr)
        : status_(std::move(status)), parallel_(parallel), console_(console), errors_(errors) {}

    void show(const Progress& event);
    // Clears the status line.
    void close() { line_.reset(); }

private:
    // What the console showed of one run.
    struct RunLines {
        bool cycles_shown = false;
        bool last_was_duration = false;
    };

    void print(int run, const std::string& text);

    Status status_;
    bool parallel_;
    std::ostream& console_;
    std::ostream& errors_;
    std::optional<ProgressLine> line_;
    std::map<int, RunLines> runs_;
};

}  // namespace polycover
