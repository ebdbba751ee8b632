#include "voronoi/generate_diagram.h"

#include "voronoi/box.h"

namespace polycover {

namespace {
// Sites that line up with the sweep line almost but not exactly, as circle
// centres along a straight border do, can defeat the sweep's equal-height
// rules; turned by an angle no bundled border runs at, they meet the sweep
// in another order.
constexpr double kFallbackTurn = 0.5;
}  // namespace

std::optional<VoronoiDiagram> generate_diagram(const std::vector<Point>& points, const BoundingBox& region_box) {
    VoronoiSweep sweep;
    if (generate_diagram(points, region_box, sweep) == nullptr) return std::nullopt;
    return sweep.take_diagram();
}

const VoronoiDiagram* generate_diagram(const std::vector<Point>& points, const BoundingBox& region_box,
                                       VoronoiSweep& sweep) {
    const Box box{region_box.left, region_box.bottom, region_box.right, region_box.top};
    sweep.construct(points);
    if (sweep.close_against_box(box) || sweep.construct_turned(points, box, kFallbackTurn)) return &sweep.diagram();
    return nullptr;
}

}  // namespace polycover
