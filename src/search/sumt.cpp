/*
 * Minimizes over one flat vector of centre coordinates and the radius in stages, each starting
 * from the last one's result with penalty_index raised and the tolerance lowered, until a stop
 * test passes or the stages run out.
 */
#include "search/sumt.h"

#include <algorithm>
#include <cmath>

#include "penalty/borders.h"
#include "penalty/penalty.h"
#include "problem/state.h"
#include "search/decision_vector.h"
#include "search/descent.h"

namespace polycover {

namespace {
constexpr double kStartWeight = 100.0;
constexpr double kWeightGrowth = 3.1622776601683795;
constexpr double kStartTolerance = 1e-5;
constexpr double kToleranceFloor = 1e-12;
constexpr int kLaterStages = 19;
constexpr double kSquareFactor = 1.55;
constexpr double kRadiusSettled = 1e-7;
constexpr double kNearlyFeasible = 1e-7;
constexpr double kFeasible = 1e-10;
}  // namespace

std::pair<std::vector<Point>, double> SUMT(std::vector<Point> points, double r, int n) {
    penalty_index = kStartWeight;
    double toler = kStartTolerance;
    std::vector<double> x = to_decision_vector(points, r);
    const long length = static_cast<long>(x.size());

    descend(x, toler, myvalueR, mygradR);
    // The radius sits at index 2n, behind the centres' coordinates.
    r = x[2 * n];
    penalty_index *= kWeightGrowth;
    double r_past = r;
    for (int stage = 1; stage <= kLaterStages; ++stage) {
        // From 1e-5 this gives 1e-6 at stage 1 and reaches the 1e-12 floor at stage 7.
        toler = std::max(toler / 10.0, kToleranceFloor);
        points = placement_from(x, n);
        // The borders depend on the centres, so they are rebuilt from the last stage's result
        // before the next descent.
        update_borders(points, kSquareFactor);
        descend(x, toler, myvalueR_acc, mygradR_acc);
        r = x[2 * n];
        const double fx = penalty_index * myvalueR(x.data(), length) - x[2 * n] * x[2 * n];
        penalty_index *= kWeightGrowth;
        if ((std::abs(r_past - r) < kRadiusSettled && fx < kNearlyFeasible) || fx < kFeasible) break;
        r_past = r;
    }
    return {placement_from(x, n), r};
}

}  // namespace polycover
