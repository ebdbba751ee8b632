#include "search/descent.h"

#include "optimizer/cg_user.h"
#include "search/decision_vector.h"

namespace polycover {

void descend(std::vector<double>& x, double grad_tol, PenaltyValue value, PenaltyGradient grad) {
    const std::vector<double> start = x;
    CG_DESCENT::cg_descent(x.data(), static_cast<CG_DESCENT::INT>(x.size()), nullptr, nullptr, grad_tol, value, grad,
                           nullptr, nullptr);
    if (!is_finite(x)) x = start;
}

}  // namespace polycover
