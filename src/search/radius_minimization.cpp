/*
 * Lets the centres and the radius descend together in one vector, with the radius stored after the
 * 2n coordinates. An opening run on the whole region is followed by stages on local pieces, each
 * starting from the previous result with a larger weight and a tolerance no looser.
 * `relaxed_placement` perturbs the centres and then hands over to the same sequence.
 */
#include "search/radius_minimization.h"

#include <algorithm>
#include <cmath>

#include "penalty/decision_vector.h"
#include "problem/random.h"
#include "search/descent.h"

namespace polycover {

namespace {
constexpr double kStartWeight = 100.0;
constexpr double kWeightGrowth = 3.1622776601683795;
constexpr double kStartTolerance = 1e-5;
constexpr double kToleranceFloor = 1e-12;
constexpr int kLaterStages = 19;
// Half side of the local pieces, in radii of the start radius.
constexpr double kPieceHalfSideInStartRadii = 1.55;
constexpr double kRadiusSettled = 1e-7;
constexpr double kNearlyFeasible = 1e-7;
constexpr double kFeasible = 1e-10;
constexpr double kJitterInRadii = 1e-3;
}  // namespace

RadiusEstimate sequential_radius_minimization(SearchContext& context, std::vector<Point> points, double r) {
    CoveragePenalty& penalty = context.penalty;
    const std::size_t n = points.size();
    // The local pieces keep the size the start radius gives them.
    const double piece_half_side = r * kPieceHalfSideInStartRadii;
    double weight = kStartWeight;
    double toler = kStartTolerance;
    std::vector<double> x = to_decision_vector(points, r);
    const long length = static_cast<long>(x.size());

    penalty.set_mode(radius_variable_mode(weight, CellClipping::whole_region));
    descend(x, toler, penalty);
    r = x[2 * n];
    weight *= kWeightGrowth;
    double r_past = r;
    // A stop request is seen only between stages, so the opening descent has run by then and its
    // result can be returned.
    for (int stage = 1; stage <= kLaterStages && !context.stop_requested(); ++stage) {
        // Falls from 1e-5 to 1e-6 in stage 1 and reaches the 1e-12 floor in stage 7, where it
        // stays.
        toler = std::max(toler / 10.0, kToleranceFloor);
        points = placement_from(x, n);
        penalty.prepare_local_pieces(points, piece_half_side);
        penalty.set_mode(radius_variable_mode(weight, CellClipping::local_pieces));
        descend(x, toler, penalty);
        r = x[2 * n];
        // Evaluated with the weight the descent just used, so the weight may grow only after `fx`
        // is computed.
        penalty.set_mode(radius_variable_mode(weight, CellClipping::whole_region));
        const double fx = weight * penalty.value(x.data(), length) - x[2 * n] * x[2 * n];
        weight *= kWeightGrowth;
        // A settled radius needs `fx` below only 1e-7; below 1e-10 the loop ends even if the
        // radius is still changing.
        if ((std::abs(r_past - r) < kRadiusSettled && fx < kNearlyFeasible) || fx < kFeasible) break;
        r_past = r;
    }
    return {placement_from(x, n), r};
}

RadiusEstimate relaxed_placement(SearchContext& context, std::vector<Point> points, double r) {
    MinStdRandom rng(context.seeds.next());
    const double jitter = kJitterInRadii * r;
    // The leading fixed sites keep their positions; with fewer points than fixed sites, nothing
    // moves.
    for (std::size_t i = std::min(context.sites.fixed_count(), points.size()); i < points.size(); ++i) {
        points[i] += Point(rng.uniform(-jitter, jitter), rng.uniform(-jitter, jitter));
    }
    return sequential_radius_minimization(context, std::move(points), r);
}

}  // namespace polycover
