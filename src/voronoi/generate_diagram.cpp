#include "voronoi/generate_diagram.h"

#include "voronoi/box.h"

namespace polycover {

std::optional<VoronoiDiagram> generate_diagram(const std::vector<Point>& points, const BoundingBox& region_box) {
    VoronoiSweep sweep;
    if (generate_diagram(points, region_box, sweep) == nullptr) return std::nullopt;
    return sweep.take_diagram();
}

const VoronoiDiagram* generate_diagram(const std::vector<Point>& points, const BoundingBox& region_box,
                                       VoronoiSweep& sweep) {
    sweep.construct(points);
    if (!sweep.close_against_box(Box{region_box.left, region_box.bottom, region_box.right, region_box.top})) {
        return nullptr;
    }
    return &sweep.diagram();
}

}  // namespace polycover
