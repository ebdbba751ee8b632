#include "circles/covering_circles.h"

namespace polycover {

std::optional<Circle> CoveringCircles::constrained(const std::vector<Point>& cell, const RegionBoundary& boundary) {
    const Circle unconstrained = minimum(cell);
    // Nothing to cover: there is no boundary point to search for.
    if (cell.empty()) return unconstrained;
    const std::size_t parts = boundary.region().parts().size();
    if (parts == 1) {
        const Polygon* crossed = boundary.crossed_boundary(unconstrained.center, 0);
        if (crossed == nullptr) return unconstrained;
        return best_centre_on_boundary(hull_.of(cell), *crossed, unconstrained, boundary_search_);
    }
    if (boundary.contains(unconstrained.center)) return unconstrained;
    // The best centre lies on the ring it crosses in one of the parts; the
    // one part whose ring is nearest need not hold it.
    const std::vector<Point>& hull = hull_.of(cell);
    std::optional<Circle> best;
    for (std::size_t part = 0; part < parts; ++part) {
        const Polygon* crossed = boundary.crossed_boundary(unconstrained.center, part);
        const std::optional<Circle> found = best_centre_on_boundary(hull, *crossed, unconstrained, boundary_search_);
        if (found && (!best || found->radius < best->radius)) best = found;
    }
    return best;
}

std::optional<Circle> constrained_covering_circle(const std::vector<Point>& cell, const RegionBoundary& boundary) {
    return CoveringCircles().constrained(cell, boundary);
}

}  // namespace polycover
