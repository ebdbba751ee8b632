#include "search/initial_solution.h"

#include <cmath>

#include "penalty/decision_vector.h"
#include "problem/random_placement.h"
#include "search/descent.h"
#include "search/lattice.h"
#include "search/radius_minimization.h"
#include "search/voronoi_iteration.h"

namespace polycover {

namespace {
constexpr double kScoringWeight = 10.0;
constexpr double kScoringTolerance = 0.01;
constexpr int kCoveringLatticeTrials = 60;
constexpr int kMostRandomStarted = 100;
}  // namespace

RadiusEstimate initial_solution(SearchContext& context, int n, int max_rounds) {
    if (!random_starts_pay(n)) {
        Covering lattice = covering_lattice_start(context, n, kCoveringLatticeTrials, context.seeds);
        // An empty lattice start (a stop, or no lattice of n cells) leaves
        // the random start.
        if (!lattice.centres.empty()) lattice = local_search(context, std::move(lattice.centres));
        if (!lattice.centres.empty() && std::isfinite(lattice.radius)) {
            context.reporter.report({SearchEvent::Kind::InitialRadius, lattice.radius, 0.0, {}});
            return {std::move(lattice.centres), lattice.radius};
        }
    }
    Covering start = local_search(context, random_placement(context.region, n, context.seeds));
    const double radius = start.radius;
    std::vector<Point> best_points = std::move(start.centres);
    double best_radius = radius;
    context.reporter.report({SearchEvent::Kind::InitialRadius, radius, 0.0, {}});

    // Without a finite first radius there is no lattice spacing to try.
    if (!std::isfinite(radius)) return {best_points, radius};
    for (int round = 0; round < max_rounds && !context.stop_requested(); ++round) {
        const std::vector<Point> points = generate_lattice_points(context, n, radius);
        if (static_cast<int>(points.size()) != n) continue;
        std::vector<double> x = to_decision_vector(points, radius);
        context.penalty.set_mode(radius_variable_mode(kScoringWeight, CellClipping::whole_region));
        descend(x, kScoringTolerance, context.penalty);
        if (best_radius > x[2 * n]) {
            best_radius = x[2 * n];
            best_points = points;
        }
    }
    return sequential_radius_minimization(context, best_points, radius);
}

bool random_starts_pay(int n) { return n <= kMostRandomStarted; }

}  // namespace polycover
