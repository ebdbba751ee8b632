#include "circles/covering_circles.h"

#include <algorithm>

namespace polycover {

namespace {

// Above the boundary search's own tolerance for edges beyond the radius.
constexpr double kPartReachMargin = 1e-9;

}  // namespace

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
    // one part whose ring is nearest need not hold it. The search takes only
    // edges within the unconstrained radius (and its tolerance), so a part
    // whose box lies farther has none to offer.
    const std::vector<Point>& hull = hull_.of(cell);
    const Region& region = boundary.region();
    const double reach = unconstrained.radius + kPartReachMargin;
    std::optional<Circle> best;
    for (std::size_t part = 0; part < parts; ++part) {
        const BoundingBox& box = region.part_box(part);
        const double dx = std::max({box.left - unconstrained.center.x, 0.0, unconstrained.center.x - box.right});
        const double dy = std::max({box.bottom - unconstrained.center.y, 0.0, unconstrained.center.y - box.top});
        if (dx * dx + dy * dy > reach * reach) continue;
        const Polygon* crossed = boundary.crossed_boundary(unconstrained.center, part);
        const std::optional<Circle> found = best_centre_on_boundary(hull, *crossed, unconstrained, boundary_search_);
        if (found && (!best || found->radius < best->radius)) best = found;
    }
    return best;
}

std::optional<Circle> constrained_covering_circle(const std::vector<Point>& cell, const RegionBoundary& boundary) {
    // The temporary's buffers last only for this call; the circle is returned by value.
    return CoveringCircles().constrained(cell, boundary);
}

}  // namespace polycover
