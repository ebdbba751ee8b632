#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "clipping/boundary_edge.h"
#include "clipping/cell_region_vertices.h"
#include "clipping/crossing_walk.h"
#include "clipping/edge_rows.h"
#include "clipping/edge_strips.h"
#include "clipping/monotone_chains.h"
#include "clipping/oriented_cell.h"
#include "clipping/path_edges.h"
#include "geometry/point.h"

namespace polycover {

// Cuts convex Voronoi cells by their sites' pieces of the region (one path
// set per site, non-zero fill, as the polygon clipper returns them: outer
// paths counter-clockwise, holes clockwise) without the clipper: the vertex
// set of the intersection as CellRegionVertices finds it, from the piece's
// edges near the cell only: for a piece of many edges along few monotone
// chains, those near each cell edge, from the chains; otherwise those near
// the cell, from edge strips or (as the containment of points) from bands of
// the piece's edges. Keeps the pieces' edges and every buffer between calls,
// and per site whether its last cell was crossed; not thread-safe.
class LocalPieceClipper {
public:
    // Replaces the pieces, one per site in site order.
    void set_pieces(std::vector<std::vector<Polygon>> pieces);
    const std::vector<std::vector<Polygon>>& pieces() const { return mPieces; }

    // The cell cut by the piece of site `site` into `vertices` (empty when it
    // misses the piece), true. False for what the contact rules leave to the
    // clipper, with `near` pointing at the paths of the piece whose boxes meet
    // the cell's, which are all the clipper must meet.
    bool clip(std::size_t site, const Polygon& cell, std::vector<Point>& vertices, std::vector<const Polygon*>& near);

private:
    class PieceContainment final : public Containment {
    public:
        const EdgeRows* rows = nullptr;
        bool contains(Point p) const override { return rows->winding(p) != 0; }
    };
    // The cell cut by a piece whose edges the piece's chains find; false for
    // what is left to the clipper.
    bool walk_by_chains(std::size_t site, const Polygon& cell, const BoundingBox& box, std::vector<Point>& vertices);
    // The cell, oriented, cut by the contact rules from every edge near it.
    bool by_contact_rules(std::size_t site, const Polygon& cell, const BoundingBox& box, std::vector<Point>& vertices);
    bool clear_cell(const Polygon& cell, const BoundingBox& box, bool inside, std::vector<Point>& vertices);

    std::vector<std::vector<Polygon>> mPieces;
    std::vector<EdgeRows> mRows;
    // Per piece, its paths for the crossing walk; the rows are made from
    // their edges.
    std::vector<PathEdges> mPaths;
    // Per piece of a few edges more than its box test takes at once, the
    // edges whose boxes reach each strip of its box.
    std::vector<std::optional<EdgeStrips>> mStrips;
    // Per piece, its edges by monotone chains, and whether they pay.
    std::vector<MonotoneChains> mChains;
    std::vector<unsigned char> mChainsPay;
    // Per piece: whether its boundary crossed the site's cell the last time
    // the chains' walk cut it.
    std::vector<unsigned char> mCrossedBefore;
    EdgeRows::Scratch mScratch;
    // Per piece: whether it is one axis-aligned rectangle (a square around a
    // site well inside the region), and its box.
    std::vector<unsigned char> mRectangle;
    std::vector<BoundingBox> mBoxes;
    std::vector<BoundaryEdge> mNearEdges;
    // The rows' indices of the edges near the cell.
    std::vector<int> mNearIndices;
    PieceContainment mContainment;
    CellRegionVertices mVertices;
    OrientedCell mCell;
    CrossingWalk mWalk;
};

}  // namespace polycover
