#include "clipping/convex_cell_clipper.h"

namespace polycover {

bool ConvexCellClipper::clip(const Polygon& cell, const BoundingBox& box, const EdgeChains& paths,
                             std::vector<Point>& out) {
    mCrossed = false;
    if (!mCell.orient(cell, box)) return false;
    if (mWalk.intersect(mCell, paths, out)) {
        mCrossed = mWalk.crossings() > 0;
        return true;
    }
    mNearEdges.clear();
    const std::vector<BoundaryEdge>& edges = paths.edges();
    paths.for_each_edge_near(box, [&](int e) {
        mNearEdges.push_back(edges[e]);
        return true;
    });
    return mVertices.intersect(mCell, mNearEdges, paths, out);
}

bool ConvexCellClipper::clip_clear(const Polygon& cell, const BoundingBox& box, bool inside, std::vector<Point>& out) {
    if (!mCell.orient_points(cell, box)) return false;
    if (inside) {
        out.assign(mCell.points().begin(), mCell.points().end());
    } else {
        out.clear();
    }
    return true;
}

}  // namespace polycover
