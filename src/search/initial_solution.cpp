#include "search/initial_solution.h"

#include <iostream>

#include "penalty/penalty.h"
#include "problem/region.h"
#include "problem/state.h"
#include "search/decision_vector.h"
#include "search/descent.h"
#include "search/lattice.h"
#include "search/sumt.h"
#include "search/voronoi_iteration.h"

namespace polycover {

namespace {
constexpr double kScoringWeight = 10.0;
constexpr double kScoringTolerance = 0.01;
}  // namespace

std::pair<std::vector<Point>, double> initial_solution(int n, int maxRound) {
    auto [best_points, radius] = local_search(generate_points(n));
    R = radius;
    double R_min = R;
    std::cout << "initial R = " << R << std::endl;

    for (int round = 0; round < maxRound; ++round) {
        const std::vector<Point> points = generate_lattice_points(n, R);
        std::vector<double> x = to_decision_vector(points, R);
        penalty_index = kScoringWeight;
        descend(x, kScoringTolerance, myvalueR, mygradR);
        if (R_min > x[2 * n]) {
            R_min = x[2 * n];
            best_points = points;
        }
    }
    return SUMT(best_points, R, n);
}

}  // namespace polycover
