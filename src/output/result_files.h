#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/coordinate_map.h"
#include "geometry/point.h"
#include "output/durable_files.h"
#include "output/owner_lock.h"
#include "output/written_numbers.h"

namespace polycover {

// Result files of one instance, all under results_dir + "/" + region, with
// <b> = best_name(n): "<n>" for free centres, "<n>-constrained" for centres
// kept in the region, so that the two kinds of start never share a file:
//   <b>/<region>_<n>_<run>.<tag>.txt  run file while its run goes on, <tag> this start's:
//                                     "Time: <s>", "R: <r>", then "x y" per centre
//   <b>/<region>_<n>_<run>_<r>.txt    the run file's final name
//   <b>/log.txt                       log: "<run> <r> <seconds>" per line, appended
//   <b>.txt                           best placement: "<n>   <r>", then "x y" per centre
//   ResultSummary.txt                 summary: "<n> <best> <avg> <worst> <sigma> <time> <flag>", appended,
//                                     <flag> 1 for constrained centres, else 0
// Numbers use general notation with 15 significant digits (10 in the
// summary). A start with fixed sites lists them first in every placement,
// each as "x y fixed" with the very numbers it was given (the shortest text
// that reads back as each), and n counts the new centres. Missing
// directories are created. Centres and radii are given in solver
// coordinates and written in the file's, through `map`.
//
// Placements replace their files whole (replace_file), so a name holds the
// old or the new placement, never a part, even after a crash. A file that
// cannot be written is told to `report` at once and counted (failures()); the
// program goes on. Safe to use from several threads.
//
// Starts of one instance side by side never touch each other's files: each
// writes its run files under names of its own and holds a lock while they
// exist (REGION/.start-<tag>.lock, removed at its end), and a start takes
// over only the run files of starts whose lock is gone.
class ResultFiles {
public:
    // `fixed_sites`, in the file's coordinates, lead every placement written.
    ResultFiles(std::string results_dir, std::string region, CoordinateMap map, FileProblemSink report,
                bool constrained = false, std::vector<Point> fixed_sites = {});
    ResultFiles(const ResultFiles&) = delete;
    ResultFiles& operator=(const ResultFiles&) = delete;

    const CoordinateMap& map() const { return map_; }
    // The directory of the best-placement files.
    std::string region_directory() const;
    // The name, without extension, of the best placement of n circles and of
    // its maps beside it; also the directory of its runs' files.
    std::string best_name(int n) const;
    // The files the last write_best() replaced, the best placement first, then
    // the files beside it; empty before one succeeded.
    std::vector<std::string> best_files() const;

    // The run file of run `run` with n circles, under its interim name.
    std::string run_file_path(int n, int run) const;

    // Replaces the file at `path` with a run file of `points` at radius `r`,
    // found `seconds` after the run started. True when `path` now holds it;
    // otherwise `path` keeps what it held.
    bool write_run_file(const std::vector<Point>& points, double r, double seconds, const std::string& path) const;

    // Moves the run file `path`, which holds radius `r`, to
    // final_run_file_path(path, r), or, when that name is taken, to the first
    // free numbered_path of it. Returns the name it got, empty on failure.
    std::string rename_run_file(const std::string& path, double r) const;

    // Appends "<run> <r> <time>" to the log of n circles, in one write.
    void log(int n, int run, double r, double time) const;

    // Replaces the best-placement file best_name(number of new points) + ".txt"
    // together with `beside`, files of the region directory (paths relative
    // to it) that describe the same placement: all of them, or, when one
    // cannot be written, none (replace_files). True when they were.
    bool write_best(const std::vector<Point>& points, double r, const std::vector<FileText>& beside = {}) const;

    // Tells `report` of a result file that could not be made and counts it
    // as one that could not be written.
    void report_failure(const std::string& problem) const;

    // Appends the summary line of one program start, in one write.
    void append_summary(int n, double best_radius, double mean_radius, double worst_radius, double radius_deviation,
                        double mean_seconds) const;

    // Creates the result directories for n circles and checks that files can
    // be created in them; throws std::runtime_error naming the directory
    // otherwise.
    void check_writable(int n) const;

    // Before the runs of a start with n circles: gives every run file that an
    // ended start left under its interim name its final name, with the
    // radius it holds (a file without a readable radius gets "_unreadable"
    // instead), and removes the temporary files of starts on this machine
    // that no longer live. The files of a start that still runs stay as they
    // are. Each renamed file is told to `report`.
    void recover_interrupted(int n) const;

    // Result files that could not be written, renamed or appended to so far.
    int failures() const { return failures_.load(); }

private:
    std::string circles_directory(int n) const;
    void write_centres(std::ostream& out, const std::vector<Point>& points) const;
    void count(bool ok) const;
    std::string lock_path(const std::string& tag) const;
    // Holds this start's lock from before its first run file on.
    bool hold_start_lock() const;
    void recover_file(const std::string& path, int n) const;

    std::string results_dir_;
    std::string region_;
    bool constrained_;
    CoordinateMap map_;
    FileProblemSink report_;
    std::vector<Point> fixed_sites_;
    mutable std::atomic<int> failures_{0};
    std::string start_tag_;
    mutable std::mutex lock_mutex_;
    mutable std::optional<OwnerLock> start_lock_;
    mutable std::mutex best_mutex_;
    mutable std::vector<std::string> best_files_;
};

// The name a run file at `path` gets when its run ends: the start's tag and
// ".txt" replaced by "_" + r in fixed notation with six decimals + ".txt".
std::string final_run_file_path(const std::string& path, double r);

}  // namespace polycover
