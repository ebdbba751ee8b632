#pragma once

#include <string>
#include <vector>

#include "geometry/point.h"

namespace polycover {

// Result files, all under RESULTS_DIR + "/" + Region:
//   <n>/<Region>_<n>_<run>.txt   run file: "Time: <s>", "R: <r>", then "x y" per centre
//   <n>/log.txt                  log: "<run> <r> <seconds>" per line, appended
//   <m>.txt                      best placement: "<m>   <r>", then "x y" per centre
//   ResultSummary.txt            summary: "<n> <best> <avg> <worst> <sigma> <time>", appended
// Numbers use general notation with 15 significant digits (10 in the
// summary). Missing directories are created. A file that cannot be written
// is reported on stderr and the program goes on.

// The run file of run `run` with n circles.
std::string run_file_path(int n, int run);

// The name the run file `path` gets when its run ends: ".txt" replaced by
// "_" + r in fixed notation with six decimals + ".txt".
std::string final_run_file_path(const std::string& path, double r);

// Replaces the file at `path` with a run file of `points` at radius `r`. The
// time line calls print_time(), so the elapsed time also appears on stdout.
// The content goes to a temporary file beside `path` that is then renamed
// over it, so `path` always holds a complete placement.
void write(std::vector<Point> points, double r, const std::string& path);

// Moves the run file `path` to final_run_file_path(path, r).
void rename(const std::string& path, double r);

// Appends "<run> <r> <time>" to the log of n circles, in one write.
void log(int n, int run, double r, double time);

// Replaces the best-placement file named after the number of points.
void output_details(const std::vector<Point>& points, double r);

// Appends the summary line of one program start, in one write.
void output_summary(int n, double r_best, double r_avg, double r_worst, double sigma,
                    double time_avg);

// Population standard deviation of the first n entries of a.
double deviation(const std::vector<double>& a, int n);

// Creates the result directories for n circles and checks that files can
// be created in them; throws SetupError naming the directory otherwise.
void check_results_writable(int n);

}  // namespace polycover
