#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "geometry/point.h"

namespace polycover {

// The three methods the radius reduction alternates.
struct RadiusReductionSteps {
    // Shrinks the radius as a variable: (placement, start radius) -> (placement, radius).
    std::function<std::pair<std::vector<Point>, double>(std::vector<Point>, double)> shrink;
    // Turns a placement into a true covering: placement -> (placement, covering radius).
    std::function<std::pair<std::vector<Point>, double>(std::vector<Point>)> polish;
    // Looks for a covering below R, lowering R on success: placement -> (placement, flag).
    std::function<std::pair<std::vector<Point>, int>(const std::vector<Point>&)> hop;
};

// Given a placement covering the region at R, alternates shrink, polish and
// hop while polish gains at least a factor 0.999999 and hop then succeeds.
// Returns the last accepted placement and leaves in R the radius at which it
// covers; R never grows.
std::vector<Point> reduce_radius(std::vector<Point> points, const RadiusReductionSteps& steps);

// reduce_radius with SUMT, local_search and TPMBH_h(placement, 3).
std::vector<Point> OERA(std::vector<Point> points);

}  // namespace polycover
