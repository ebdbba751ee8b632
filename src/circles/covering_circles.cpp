#include "circles/covering_circles.h"

namespace polycover {

std::optional<Circle> CoveringCircles::constrained(const std::vector<Point>& cell, const RegionBoundary& boundary) {
    const Circle unconstrained = minimum(cell);
    // Nothing to cover: there is no boundary point to search for.
    if (cell.empty()) return unconstrained;
    const Polygon* crossed = boundary.crossed_boundary(unconstrained.center);
    if (crossed == nullptr) return unconstrained;
    return best_centre_on_boundary(hull_.of(cell), *crossed, unconstrained, boundary_search_);
}

std::optional<Circle> constrained_covering_circle(const std::vector<Point>& cell, const RegionBoundary& boundary) {
    return CoveringCircles().constrained(cell, boundary);
}

}  // namespace polycover
