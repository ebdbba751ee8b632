#pragma once

#include <vector>

#include "geometry/point.h"
#include "search/search_context.h"

namespace polycover {

// Moves the centres to a local minimum of the fixed-radius penalty at r: a
// coarse run on the exact penalty, then a fine run on the accelerated one.
// Returns the second run's placement and its exact penalty.
PenalizedCentres local_optimization(SearchContext& context, std::vector<Point> points, double r);

// The variant used during radius reduction: a fine accelerated run, then (if
// that did not cover) one with the vertex-motion gradient. Returns the better
// of the two placements and its exact penalty.
PenalizedCentres local_optimization_for_reduction(SearchContext& context,
                                                                       std::vector<Point> points, double r);

// The exact fixed-radius penalty at r of the placement in x.
double exact_penalty(CoveragePenalty& penalty, const std::vector<double>& x, double r);

}  // namespace polycover
