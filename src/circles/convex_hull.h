#pragma once

#include <vector>

#include "geometry/point.h"

namespace polycover {

// Convex hull counter-clockwise from the lexicographically smallest point,
// collinear hull points dropped. The boundary search only needs a point set
// with the same farthest points, so three points or fewer come back as given.
std::vector<Point> convex_hull(const std::vector<Point>& points);

// The same hull in buffers kept from call to call, for callers that take one
// hull after another.
class ConvexHull {
public:
    // The hull of `points`; valid until the next call.
    const std::vector<Point>& of(const std::vector<Point>& points);

private:
    std::vector<Point> sorted_;
    std::vector<Point> hull_;
};

}  // namespace polycover
