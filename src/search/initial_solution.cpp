#include "search/initial_solution.h"

#include <cmath>

#include "penalty/decision_vector.h"
#include "search/descent.h"
#include "search/fixed_sites.h"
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
    // The lattices are laid for the new centres and the fixed sites in the
    // region, and give those sites their nearest points.
    const int total = n + static_cast<int>(context.sites.fixed_count());
    const int lattice_points = n + fixed_sites_in_region(context);
    if (!random_starts_pay(total)) {
        Covering lattice = covering_lattice_start(context, lattice_points, kCoveringLatticeTrials, context.seeds);
        // An empty lattice start (a stop, or no lattice of n cells) leaves
        // the random start.
        if (!lattice.centres.empty()) {
            lattice = local_search(context, lattice_around_fixed_sites(context, std::move(lattice.centres)));
        }
        if (!lattice.centres.empty() && std::isfinite(lattice.radius)) {
            context.reporter.report({SearchEvent::Kind::InitialRadius, lattice.radius, 0.0, {}});
            return {std::move(lattice.centres), lattice.radius};
        }
    }
    Covering start = local_search(context, random_start(context, n));
    const double radius = start.radius;
    std::vector<Point> best_points = std::move(start.centres);
    double best_radius = radius;
    context.reporter.report({SearchEvent::Kind::InitialRadius, radius, 0.0, {}});

    // Without a finite first radius there is no lattice spacing to try.
    if (!std::isfinite(radius)) return {best_points, radius};
    for (int round = 0; round < max_rounds && !context.stop_requested(); ++round) {
        std::vector<Point> points = generate_lattice_points(context, lattice_points, radius);
        if (static_cast<int>(points.size()) != lattice_points) continue;
        points = lattice_around_fixed_sites(context, std::move(points));
        std::vector<double> x = to_decision_vector(points, radius);
        context.penalty.set_mode(radius_variable_mode(kScoringWeight, CellClipping::whole_region));
        descend(x, kScoringTolerance, context.penalty);
        if (best_radius > x[2 * total]) {
            best_radius = x[2 * total];
            best_points = points;
        }
    }
    return sequential_radius_minimization(context, best_points, radius);
}

bool random_starts_pay(int n) { return n <= kMostRandomStarted; }

}  // namespace polycover
