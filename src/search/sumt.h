#pragma once

#include <utility>
#include <vector>

#include "geometry/point.h"

namespace polycover {

// Sequential unconstrained minimization with the radius as a variable, from
// the radius r: up to 20 optimizer runs with a growing weight on the penalty
// (penalty_index from 100 up by sqrt(10) per run). Returns the final centres
// and radius variable; the centres need not cover the region at that radius.
// R is not changed; borders and penalty_index are.
std::pair<std::vector<Point>, double> SUMT(std::vector<Point> points, double r, int n);

}  // namespace polycover
