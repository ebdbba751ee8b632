#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "circles/covering_circle.h"
#include "circles/segment_search.h"
#include "geometry/point.h"

namespace polycover {

// An edge of the boundary that the search visits: its start vertex, and its
// distance from the unconstrained centre.
struct ReachableEdge {
    std::size_t start;
    double distance;
};

// The working lists of the boundary search, kept by a caller that runs it
// again and again so that it allocates nothing once they have grown.
struct BoundarySearchBuffers {
    std::vector<ReachableEdge> edges;
    SegmentSearchBuffers segment;
};

// Best centre on the edges of `boundary` (the border or one hole) for
// covering `points`, given their unconstrained smallest circle. Only edges
// that come within its radius of its centre are searched, nearest first, and
// only centres needing a radius of at most 1e5 (the bound the search starts
// from) are taken; nothing when none is. `points` must not be empty; their
// convex hull gives the same answer faster.
std::optional<Circle> best_centre_on_boundary(const std::vector<Point>& points, const Polygon& boundary,
                                              const Circle& unconstrained, BoundarySearchBuffers& buffers);

}  // namespace polycover
