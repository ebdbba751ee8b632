#pragma once

#include <optional>

#include "clipping/region_edge_grid.h"
#include "geometry/point.h"
#include "geometry/segment.h"
#include "problem/region.h"

namespace polycover {

// The region's nearest-boundary rules (Region::crossed_boundary,
// nearest_boundary_point, projection) answered from an edge grid, so that a
// query meets the edges near the point and the edges of its row only, not
// every edge: the same answers, at a cost that does not grow with the
// region's vertex count. Holds the region by reference and owns the grid;
// immutable once built, so one may serve several threads.
class RegionBoundary {
public:
    explicit RegionBoundary(const Region& region) : region_(region), grid_(region) {}
    explicit RegionBoundary(Region&&) = delete;

    const Region& region() const { return region_; }
    const RegionEdgeGrid& grid() const { return grid_; }

    bool contains(Point p) const { return grid_.crossed_path(p) < 0; }
    // The ring of part `part` that p lies beyond, as Region::crossed_boundary.
    const Polygon* crossed_boundary(Point p, std::size_t part = 0) const;
    std::optional<EdgePoint> nearest_boundary_point(Point p) const;
    Point projection(Point p) const;

private:
    const Region& region_;
    RegionEdgeGrid grid_;
};

}  // namespace polycover
