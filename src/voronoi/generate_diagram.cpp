/*
 * Turns a list of sites into Voronoi cells closed against a box. The sweep does the construction
 * and the closing, in that order, and voronoi_cells() tries up to three ways in turn: strips if
 * given, then the sweep, then half-plane cuts.
 */
#include "voronoi/generate_diagram.h"

#include <algorithm>
#include <cmath>

#include "voronoi/box.h"
#include "voronoi/half_plane_cells.h"
#include "voronoi/strip_cells.h"

namespace polycover {

std::optional<VoronoiDiagram> generate_diagram(const std::vector<Point>& points, const BoundingBox& region_box) {
    VoronoiSweep sweep;
    if (generate_diagram(points, region_box, sweep) == nullptr) return std::nullopt;
    // The sweep is local, so the diagram has to be taken out of it rather than pointed to.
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

bool voronoi_cells(const std::vector<Point>& points, const BoundingBox& region_box, VoronoiSweep& sweep,
                   std::vector<Polygon>& cells, std::vector<std::vector<int>>* neighbours, StripCells* strips,
                   const std::function<bool()>& stop) {
    if (strips != nullptr && strips->build(points, region_box, cells, neighbours)) return true;
    if (const VoronoiDiagram* diagram = generate_diagram(points, region_box, sweep)) {
        if (neighbours != nullptr) {
            diagram->result_with_neighbors_into(cells, *neighbours);
        } else {
            diagram->result_into(cells);
        }
        return true;
    }
    // An infinite coordinate would stretch the box below without limit, and a NaN has no usable
    // distance to other sites.
    if (!std::all_of(points.begin(), points.end(), [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); })) {
        return false;
    }
    // The box holds every site, as the sweep's closing box does.
    Box box{region_box.left, region_box.bottom, region_box.right, region_box.top};
    for (const Point& p : points) {
        // With a region from x = 0 to 10 and a site at x = 12, the right side moves to 12; each
        // cell is cut from this box.
        box = Box{std::min(box.left, p.x), std::min(box.bottom, p.y), std::max(box.right, p.x), std::max(box.top, p.y)};
    }
    // When stopped, this returns false with the cells finished so far still in the output.
    return half_plane_cells(points, box, cells, neighbours, stop);
}

}  // namespace polycover
