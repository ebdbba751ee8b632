/*
 * Tries the crossing walk on the oriented cell first and turns to the contact rules only when the
 * walk declines; a cell no edge comes near skips both and yields its own vertices or none.
 */
#include "clipping/convex_cell_clipper.h"

namespace polycover {

bool ConvexCellClipper::clip(const Polygon& cell, const BoundingBox& box, const EdgeChains& paths,
                             std::vector<Point>& out) {
    // Reset first, so that a refused cell or one the contact rules settle reports no crossing.
    crossed_ = false;
    if (!cell_.orient(cell, box)) return false;
    if (walk_.intersect(cell_, paths, out)) {
        crossed_ = walk_.crossings() > 0;
        return true;
    }
    near_edges_.clear();
    const std::vector<BoundaryEdge>& edges = paths.edges();
    paths.for_each_edge_near(box, [&](int e) {
        near_edges_.push_back(edges[e]);
        return true;
    });
    return vertices_.intersect(cell_, near_edges_, paths, out);
}

bool ConvexCellClipper::clip_clear(const Polygon& cell, const BoundingBox& box, bool inside, std::vector<Point>& out) {
    if (!cell_.orient_points(cell, box)) return false;
    if (inside) {
        out.assign(cell_.points().begin(), cell_.points().end());
    } else {
        out.clear();
    }
    return true;
}

}  // namespace polycover
