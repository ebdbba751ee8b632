#include "voronoi/generate_diagram.h"

#include <utility>

#include "voronoi/box.h"
#include "voronoi/voronoi_sweep.h"

namespace polycover {

std::optional<VoronoiDiagram> generate_diagram(std::vector<Point> points, const BoundingBox& region_box) {
    VoronoiSweep sweep(std::move(points));
    sweep.construct();
    if (!sweep.closeAgainstBox(Box{region_box.left, region_box.bottom, region_box.right, region_box.top})) {
        return std::nullopt;
    }
    return sweep.takeDiagram();
}

}  // namespace polycover
