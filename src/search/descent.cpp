#include "search/descent.h"

#include "optimizer/cg_user.h"
#include "penalty/decision_vector.h"

namespace polycover {

void descend(std::vector<double>& x, double grad_tol, optimizer::Objective& objective) {
    // The optimizer would still evaluate the start before it looks.
    if (objective.stop_requested()) return;
    const std::vector<double> start = x;
    optimizer::cg_descent(x.data(), static_cast<optimizer::INT>(x.size()), nullptr, nullptr, grad_tol, objective,
                          nullptr);
    if (!is_finite(x)) x = start;
}

}  // namespace polycover
