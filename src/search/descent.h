#pragma once

#include <vector>

#include "optimizer/objective.h"

namespace polycover {

// One optimizer run with default parameters, starting from x and leaving the
// last iterate in x. Its status is of no interest, but an iterate that is not
// finite is discarded and x keeps its start: a diverged run must not hand
// NaN coordinates to the diagram. Under the objective's stop request x is
// left as it is, without an evaluation.
void descend(std::vector<double>& x, double grad_tol, optimizer::Objective& objective);

}  // namespace polycover
