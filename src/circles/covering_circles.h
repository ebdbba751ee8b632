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
    Circle minimum(const std::vector<Point>& points);
    std::optional<Circle> constrained(const std::vector<Point>& cell, const RegionBoundary& boundary);

private:
    ConvexHull mHull;
    BoundarySearchBuffers mBoundarySearch;
};

}  // namespace polycover
