#include "circles/boundary_search.h"
#include "circles/convex_hull.h"
#include "circles/covering_circle.h"

namespace polycover {

std::optional<Circle> constrained_covering_circle(const std::vector<Point>& cell, const RegionBoundary& boundary) {
    const Circle unconstrained = minimum_covering_circle(cell);
    // Nothing to cover: there is no boundary point to search for.
    if (cell.empty()) return unconstrained;
    const Polygon* crossed = boundary.crossed_boundary(unconstrained.center);
    if (crossed == nullptr) return unconstrained;
    return best_centre_on_boundary(convex_hull(cell), *crossed, unconstrained);
}

}  // namespace polycover
