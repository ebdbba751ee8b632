#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "geometry/point.h"
#include "search/search_context.h"

namespace polycover {

// The three methods the radius reduction alternates.
struct RadiusReductionSteps {
    // Shrinks the radius as a variable: (placement, start radius) -> (placement, radius).
    std::function<RadiusEstimate(std::vector<Point>, double)> shrink;
    // Turns a placement into a true covering: placement -> covering.
    std::function<Covering(std::vector<Point>)> polish;
    // Looks for a covering below a radius: (placement, radius) -> covering or nothing.
    std::function<std::optional<Covering>(const std::vector<Point>&, double)> hop;
};

// Given a covering, alternates shrink, polish and hop while polish gains at
// least a factor 0.999999 and hop then succeeds. Returns the last accepted
// placement with the radius at which it covers, never above the start's.
Covering reduce_radius(Covering covering, const RadiusReductionSteps& steps);

// reduce_radius with the sequential radius minimization, local_search and
// hop_below_for_reduction with 3 rounds in each phase, or above 30 circles
// none in the second (its local optimization only).
Covering reduce_radius(SearchContext& context, Covering covering);

}  // namespace polycover
