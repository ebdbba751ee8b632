#include "clipping/region_boundary.h"

namespace polycover {

// A region of several parts answers per part from its rings: only the
// constrained covering circle asks, for a centre the grid found outside.
const Polygon* RegionBoundary::crossed_boundary(Point p, std::size_t part) const {
    if (region_.parts().size() > 1) return region_.crossed_boundary(p, part);
    const int path = grid_.crossed_path(p);
    if (path < 0) return nullptr;
    return path == 0 ? &region_.border() : &region_.holes()[static_cast<std::size_t>(path) - 1];
}

// Outside every part, the nearest point of all rings is the nearest of the
// rings p lies beyond: a ring of a part behind that part's border is farther.
std::optional<EdgePoint> RegionBoundary::nearest_boundary_point(Point p) const {
    const int path = grid_.crossed_path(p);
    if (path < 0) return std::nullopt;
    return grid_.nearest_on_path(p, region_.parts().size() > 1 ? RegionEdgeGrid::kEveryPath : path);
}

Point RegionBoundary::projection(Point p) const {
    const std::optional<EdgePoint> nearest = nearest_boundary_point(p);
    return nearest ? nearest->point : p;
}

}  // namespace polycover
