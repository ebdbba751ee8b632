#pragma once

// Process-wide problem and run state. The search phases talk to each other
// through these variables (the optimizer hands the penalty functions nothing
// but an array), so each one names the code that owns its meaning and writes it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geometry/point.h"

namespace polycover {

// --- The instance (owner: problem/region, set once by the command line) ---

// Instance name; selects the region file and the result directories.
extern std::string Region;
// When true, every circle centre must lie inside the region.
extern bool CONSTRAINT;
// Outer boundary of the region, filled once by input_files.
extern Polygon border;
// Holes of the region in file order, filled once by input_files.
extern std::vector<Polygon> holes;
// Bounding box of the border (holes ignored), set by input_files.
extern double x_min, x_max, y_min, y_max;

// --- Run progress (owner: problem/region; reset per run by the run loop) ---

// Covering radius of the run's current best placement: set by the search
// schedule and the initial solution, lowered by the basin hopping and the
// radius reduction, read by the penalty functions.
extern double R;

// --- Clock (owner: problem/clock) ---

// Start of the current run on the steady clock; set by the run loop.
extern std::chrono::steady_clock::time_point TIME_START;
// Budget of one run in milliseconds; never changed.
extern double TIME_MAX;
// Elapsed milliseconds after which a run starts no new search cycle
// (default TIME_MAX - 60000); set from --time-limit by the command line.
extern double TIME_LIMIT;

// --- Run loop (owner: app/run_loop) ---

// Duration in seconds of the run just finished.
extern double TIME;
// Upper bound on search cycles per run (--cycles); empty means unbounded.
extern std::optional<long long> MAX_CYCLES;

// --- Files (owner: app/command_line, set once before input_files) ---

// Directory holding "<Region>.txt"; default "../data".
extern std::string DATA_DIR;
// Directory under which "<Region>/..." result files go; default "../results".
extern std::string RESULTS_DIR;

// --- Randomness (owner: problem/random) ---

// When set (--seed), every generator is seeded from a deterministic sequence
// started from this value instead of from the system clock.
extern std::optional<std::uint64_t> SEED;
// Number of seeds handed out so far from the --seed sequence.
extern std::uint64_t SEED_COUNTER;

// --- Diagram extraction (owner: voronoi/diagram extraction) ---

// Half-width of the origin-centred square that far-reaching cells are cut to.
extern double MAX_BORDER;
// Neighbour lists of the last result_with_neighbors() call, one per polygon.
extern std::vector<std::vector<int>> neighbors;

// --- Penalty model (owner: penalty/borders) ---

// Per-site region pieces used by the penalty functions.
extern std::vector<std::vector<Polygon>> borders;
// Per-vertex neighbour lists used by the vertex-motion gradients.
extern std::vector<std::vector<int>> vertex_neighbors;
// Distance threshold of the penalty's boundary term.
extern double d_star;
// Weight of the radius term of the radius-variable penalty.
extern double penalty_index;

}  // namespace polycover
