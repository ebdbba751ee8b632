/*
 * Supplies the default combined evaluation, built from an objective's own two virtual calls.
 */
#include "optimizer/objective.h"

namespace polycover::optimizer {

double Objective::value_and_gradient(double* g, const double* x, INT n) {
    gradient(g, x, n);
    return value(x, n);
}

}  // namespace polycover::optimizer
