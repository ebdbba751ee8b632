/*
 * Runs `descend` on the coverage penalty at a fixed radius and scores where it ends. Both searches
 * share the context's penalty object, so each sets the mode before a descent and builds the local
 * pieces around the centres it has reached. Reported values come from `exact_penalty`, whichever
 * clipping the descent used, so they compare with one another and with `kCovered`.
 */
#include "search/local_optimization.h"

#include "penalty/decision_vector.h"
#include "search/descent.h"

namespace polycover {

namespace {
constexpr double kCoarseTolerance = 1e-4;
constexpr double kFineTolerance = 1e-10;
// Half side of the local pieces, in radii, for the fixed-radius search and
// for the search during radius reduction.
constexpr double kPieceHalfSideInRadii = 2.55;
constexpr double kReductionPieceHalfSideInRadii = 2.05;
}  // namespace

// Leaves the shared penalty in whole-region mode, so a caller must set its own mode again before
// another descent.
double exact_penalty(CoveragePenalty& penalty, const std::vector<double>& x, double r) {
    penalty.set_mode(fixed_radius_mode(r, CellClipping::whole_region));
    return penalty.value(x.data(), static_cast<long>(x.size()));
}

PenalizedCentres local_optimization(SearchContext& context, std::vector<Point> points, double r) {
    CoveragePenalty& penalty = context.penalty;
    const std::size_t n = points.size();
    std::vector<double> x = to_decision_vector(points);
    penalty.set_mode(fixed_radius_mode(r, CellClipping::whole_region));
    descend(x, kCoarseTolerance, penalty);
    points = placement_from(x, n);
    // Built after the coarse run because the pieces depend on where it left the centres; at r =
    // 0.2 their half side is 0.51.
    penalty.prepare_local_pieces(points, r * kPieceHalfSideInRadii);
    penalty.set_mode(fixed_radius_mode(r, CellClipping::local_pieces));
    descend(x, kFineTolerance, penalty);
    points = placement_from(x, n);
    return {points, exact_penalty(penalty, x, r)};
}

PenalizedCentres local_optimization_for_reduction(SearchContext& context,
                                                                       std::vector<Point> points, double r) {
    CoveragePenalty& penalty = context.penalty;
    const std::size_t n = points.size();
    std::vector<double> x = to_decision_vector(points);
    penalty.prepare_local_pieces(points, r * kReductionPieceHalfSideInRadii);
    penalty.set_mode(fixed_radius_mode(r, CellClipping::local_pieces));
    descend(x, kFineTolerance, penalty);
    std::vector<Point> best_points = placement_from(x, n);
    const double best_fx = exact_penalty(penalty, x, r);
    if (best_fx < kCovered) return {best_points, best_fx};

    // `x` still holds the first run's end, so the second run continues from there with pieces
    // rebuilt around it.
    penalty.prepare_local_pieces(best_points, r * kReductionPieceHalfSideInRadii);
    penalty.set_mode(fixed_radius_mode(r, CellClipping::local_pieces, GradientKind::vertex_motion));
    descend(x, kFineTolerance, penalty);
    const double fx = exact_penalty(penalty, x, r);
    // On a tie the first run's placement is kept.
    if (fx < best_fx) return {placement_from(x, n), fx};
    return {best_points, best_fx};
}

}  // namespace polycover
