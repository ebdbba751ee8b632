/*
 * Defines the process-wide problem and run variables with the values they hold until their owners
 * set them. The box limits start inverted, so widening the box by a first vertex sets all four.
 */
#include "problem/state.h"

#include <limits>

namespace polycover {

std::string Region = "Square";
bool CONSTRAINT = true;
Polygon border;
std::vector<Polygon> holes;
double x_min = std::numeric_limits<double>::infinity();
double x_max = -std::numeric_limits<double>::infinity();
double y_min = std::numeric_limits<double>::infinity();
double y_max = -std::numeric_limits<double>::infinity();

double R = 0.0;

std::chrono::steady_clock::time_point TIME_START{};
double TIME_MAX = 3600000.0;
// 3540000 ms, written out rather than computed from TIME_MAX, so a change to one has to be
// repeated in the other.
double TIME_LIMIT = 3600000.0 - 60000.0;

double TIME = 0.0;
std::optional<long long> MAX_CYCLES;

std::string DATA_DIR = "../data";
std::string RESULTS_DIR = "../results";

std::optional<std::uint64_t> SEED;
std::uint64_t SEED_COUNTER = 0;

double MAX_BORDER = 1000.0;
std::vector<std::vector<int>> neighbors;

std::vector<std::vector<Polygon>> borders;
std::vector<std::vector<int>> vertex_neighbors;
double d_star = 0.0;
double penalty_index = 0.0;

}  // namespace polycover
