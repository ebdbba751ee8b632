#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "geometry/point.h"
#include "search/search_context.h"

namespace polycover {

// A local optimizer for basin hopping: (placement, radius) in, (placement,
// exact fixed-radius penalty at that radius) out.
using LocalOptimizer = std::function<PenalizedCentres(SearchContext&, std::vector<Point>, double)>;
// One basin-hopping search at a radius: (placement, radius, max_rounds) in,
// (best placement, its penalty) out.
using HoppingSearch = std::function<PenalizedCentres(SearchContext&, const std::vector<Point>&, double, int)>;

// How a basin-hopping search disturbs and re-optimizes its best placement.
struct HoppingScheme {
    LocalOptimizer optimize;
    // Centres move by up to a factor, drawn from [low, high), times the radius.
    double displacement_low;
    double displacement_high;
    // Chance that a disturbance moves one centre onto an uncovered cell
    // vertex instead (0: random moves only).
    double vertex_move_probability;
};

// Monotonic basin hopping at radius r: optimizes `points`, then keeps
// disturbing and re-optimizing the best placement, adopting a result only when
// its penalty is strictly lower. Stops at the first covering (penalty below
// 1e-15) or after max_rounds consecutive disturbances without improvement.
// Returns the best placement and its penalty.
PenalizedCentres basin_hopping(SearchContext& context, std::vector<Point> points, double r, int max_rounds,
                               const HoppingScheme& scheme);

// Looks for a covering at factor * r and, failing that, at r, the second
// search starting from the first one's best, with max_rounds and
// second_rounds rounds. Returns the covering found, at the radius of the
// search that found it, or nothing.
std::optional<Covering> two_phase_hopping(SearchContext& context, const std::vector<Point>& points, double r,
                                          int max_rounds, int second_rounds, double factor,
                                          const HoppingSearch& search);

// The main search: local_optimization, random moves of [0.5, 1) r, and with
// probability 0.3 a centre jumped onto an uncovered vertex.
PenalizedCentres main_basin_hopping(SearchContext& context, const std::vector<Point>& points, double r, int max_rounds);
// The radius-reduction search: local_optimization_for_reduction, random moves of
// [0.05, 0.35) r only.
PenalizedCentres reduction_basin_hopping(SearchContext& context, const std::vector<Point>& points, double r,
                                         int max_rounds);
// Two-phase main basin hopping at 0.999 r, then r.
std::optional<Covering> hop_below(SearchContext& context, const std::vector<Point>& points, double r, int max_rounds);
// Two-phase reduction basin hopping at 0.99 r with max_rounds, then at r
// with second_rounds.
std::optional<Covering> hop_below_for_reduction(SearchContext& context, const std::vector<Point>& points, double r,
                                                int max_rounds, int second_rounds);

// Every centre but the first `fixed` moved in a random direction by a
// distance uniform on [0, perturb_index * radius).
std::vector<Point> perturb(SeedSequence& seeds, const std::vector<Point>& points, double radius, double perturb_index,
                           std::size_t fixed = 0);

// Moves one of the t + 3 new centres with the most slack (t = n * alpha) onto one
// of the t + 3 cell vertices lying farthest beyond r from their centre, both
// picked at random. Without such a vertex the placement comes back unchanged.
std::vector<Point> move_point_to_vertex(SearchContext& context, std::vector<Point> points, double r, double alpha);

}  // namespace polycover
