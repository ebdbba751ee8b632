#pragma once

#include <cstddef>
#include <vector>

#include "geometry/point.h"

namespace polycover {

// Two centres closer than a least spacing.
struct ClosePair {
    std::size_t first;  // the smaller index
    std::size_t second;
    double distance;
};

// Every pair of `points` closer than `spacing`, except the pairs of two of
// the first `fixed` points, which nothing can move apart. Found by a sweep
// along x, so that a placement of thousands of points costs little more
// than its sort when few pairs are close. None for a spacing of 0.
std::vector<ClosePair> close_pairs(const std::vector<Point>& points, std::size_t fixed, double spacing);

}  // namespace polycover
