#pragma once

#include <optional>
#include <vector>

#include "circles/boundary_search.h"
#include "circles/convex_hull.h"
#include "circles/covering_circle.h"
#include "clipping/region_boundary.h"
#include "geometry/point.h"

namespace polycover {

// The covering circles of many cells, one after another, in buffers kept
// from call to call: the answers of minimum_covering_circle and
// constrained_covering_circle, without allocating once the buffers have
// grown. Not thread-safe: one per search.
class CoveringCircles {
public:
    // Inline: most cells take only this, and the call goes straight on to
    // the routine for their size.
    Circle minimum(const std::vector<Point>& points) { return minimum_covering_circle(points); }
    std::optional<Circle> constrained(const std::vector<Point>& cell, const RegionBoundary& boundary);

private:
    ConvexHull hull_;
    BoundarySearchBuffers boundary_search_;
};

}  // namespace polycover
