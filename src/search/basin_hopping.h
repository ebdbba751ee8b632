#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "geometry/point.h"

namespace polycover {

// A local optimizer for basin hopping: placement in, (placement, exact
// fixed-radius penalty at R) out.
using LocalOptimizer = std::function<std::pair<std::vector<Point>, double>(std::vector<Point>)>;
// One basin-hopping search at the current R: (placement, maxRound) in,
// (best placement, its penalty) out.
using HoppingSearch = std::function<std::pair<std::vector<Point>, double>(const std::vector<Point>&, int)>;

// How a basin-hopping search disturbs and re-optimizes its best placement.
struct HoppingScheme {
    LocalOptimizer optimize;
    // Centres move by up to a factor, drawn from [low, high), times R.
    double displacement_low;
    double displacement_high;
    // Chance that a disturbance moves one centre onto an uncovered cell
    // vertex instead (0: random moves only).
    double vertex_move_probability;
};

// Monotonic basin hopping at the current R: optimizes `points`, then keeps
// disturbing and re-optimizing the best placement, adopting a result only when
// its penalty is strictly lower. Stops at the first covering (penalty below
// 1e-15) or after maxRound consecutive disturbances without improvement.
// Returns the best placement and its penalty; R is not changed.
std::pair<std::vector<Point>, double> basin_hopping(std::vector<Point> points, int maxRound,
                                                    const HoppingScheme& scheme);

// Looks for a covering at factor * R and, failing that, at R, the second
// search starting from the first one's best. Returns that best and 1 when it
// covers at the R in force on return: R stays lowered exactly when the first
// search succeeded, and is restored otherwise.
std::pair<std::vector<Point>, int> two_phase_hopping(const std::vector<Point>& points, int maxRound, double factor,
                                                     const HoppingSearch& search);

// The main search: local_optimization, random moves of [0.5, 1) R, and with
// probability 0.3 a centre jumped onto an uncovered vertex.
std::pair<std::vector<Point>, double> MBH(std::vector<Point> points, int maxRound);
// The radius-reduction search: local_optimization_h, random moves of
// [0.05, 0.35) R only.
std::pair<std::vector<Point>, double> MBH_h(std::vector<Point> points, int maxRound);
// Two-phase MBH at 0.999 R, then R.
std::pair<std::vector<Point>, int> TPMBH(const std::vector<Point>& points, int maxRound);
// Two-phase MBH_h at 0.99 R, then R.
std::pair<std::vector<Point>, int> TPMBH_h(const std::vector<Point>& points, int maxRound);

// Every centre moved in a random direction by a distance uniform on
// [0, perturb_index * radius).
std::vector<Point> perturb(const std::vector<Point>& points, double radius, double perturb_index);

// Moves one of the t + 3 centres with the most slack (t = n * alpha) onto one
// of the t + 3 cell vertices lying farthest beyond R from their centre, both
// picked at random. Without such a vertex the placement comes back unchanged.
std::vector<Point> move_point_to_vertex(std::vector<Point> points, double alpha);

}  // namespace polycover
