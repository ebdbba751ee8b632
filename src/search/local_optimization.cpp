#include "search/local_optimization.h"

#include "penalty/borders.h"
#include "penalty/penalty.h"
#include "search/decision_vector.h"
#include "search/descent.h"

namespace polycover {

namespace {
constexpr double kCoarseTolerance = 1e-4;
constexpr double kFineTolerance = 1e-10;
constexpr double kSquareFactor = 2.55;
constexpr double kSquareFactorH = 2.05;
constexpr double kCovered = 1e-15;

double exact_penalty(std::vector<double>& x) {
    return myvalue(x.data(), static_cast<long>(x.size()));
}
}  // namespace

std::pair<std::vector<Point>, double> local_optimization(std::vector<Point> points) {
    const std::size_t n = points.size();
    std::vector<double> x = to_decision_vector(points);
    descend(x, kCoarseTolerance, myvalue, mygrad);
    points = placement_from(x, n);
    update_borders(points, kSquareFactor);
    descend(x, kFineTolerance, myvalue_acc, mygrad_acc);
    points = placement_from(x, n);
    return {points, exact_penalty(x)};
}

std::pair<std::vector<Point>, double> local_optimization_h(std::vector<Point> points) {
    const std::size_t n = points.size();
    std::vector<double> x = to_decision_vector(points);
    update_borders(points, kSquareFactorH);
    descend(x, kFineTolerance, myvalue_acc, mygrad_acc);
    std::vector<Point> best_points = placement_from(x, n);
    const double best_fx = exact_penalty(x);
    if (best_fx < kCovered) return {best_points, best_fx};

    update_borders(best_points, kSquareFactorH);
    descend(x, kFineTolerance, myvalue_acc, mygrad_h_acc);
    const double fx = exact_penalty(x);
    if (fx < best_fx) return {placement_from(x, n), fx};
    return {best_points, best_fx};
}

}  // namespace polycover
