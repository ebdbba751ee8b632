#include "clipping/region_boundary.h"

namespace polycover {

const Polygon* RegionBoundary::crossed_boundary(Point p) const {
    const int path = grid_.crossed_path(p);
    if (path < 0) return nullptr;
    return path == 0 ? &region_.border() : &region_.holes()[static_cast<std::size_t>(path) - 1];
}

std::optional<EdgePoint> RegionBoundary::nearest_boundary_point(Point p) const {
    const int path = grid_.crossed_path(p);
    if (path < 0) return std::nullopt;
    return grid_.nearest_on_path(p, path);
}

Point RegionBoundary::projection(Point p) const {
    const std::optional<EdgePoint> nearest = nearest_boundary_point(p);
    return nearest ? nearest->point : p;
}

}  // namespace polycover
