#pragma once

#include <vector>

#include "geometry/point.h"
#include "search/search_context.h"

namespace polycover {

// Sequential unconstrained minimization with the radius as a variable, from
// the radius r: up to 20 optimizer runs with a growing weight on the penalty
// (from 100 up by sqrt(10) per run). Returns the final centres and radius
// variable; the centres need not cover the region at that radius.
RadiusEstimate sequential_radius_minimization(SearchContext& context, std::vector<Point> points, double r);

// The same from `points` with every new centre first moved at random by at most
// 1e-3 r in each coordinate: a placement as symmetric as a lattice is a
// stationary point of the penalty, from which the descents do not move.
RadiusEstimate relaxed_placement(SearchContext& context, std::vector<Point> points, double r);

}  // namespace polycover
