#pragma once

#include <cstddef>
#include <vector>

#include "clipping/convex_cell_clipper.h"
#include "clipping/edge_chains.h"
#include "geometry/point.h"

namespace polycover {

// Cuts convex Voronoi cells by their sites' pieces of the region (one path
// set per site, non-zero fill, as the polygon clipper returns them: outer
// paths counter-clockwise, holes clockwise) without the clipper, by the
// ConvexCellClipper that cuts the whole region's cells, over the piece's edge
// chains. Keeps the pieces' edges and every buffer between calls, and per
// site whether its last cell was crossed; not thread-safe, except for clip
// calls with cutters of their own for different sites.
class LocalPieceClipper {
public:
    // Replaces the pieces, one per site in site order.
    void set_pieces(std::vector<std::vector<Polygon>> pieces);
    const std::vector<std::vector<Polygon>>& pieces() const { return paths_; }

    // The cell cut by the piece of site `site` into `vertices` (empty when it
    // misses the piece), true. False for what the contact rules leave to the
    // clipper, with `near` pointing at the paths of the piece whose boxes meet
    // the cell's, which are all the clipper must meet.
    bool clip(std::size_t site, const Polygon& cell, std::vector<Point>& vertices, std::vector<const Polygon*>& near);
    // As clip, with the cutter's buffers from `cutter`: calls for different
    // sites may then run at once, each thread with a cutter of its own.
    bool clip(std::size_t site, const Polygon& cell, std::vector<Point>& vertices, std::vector<const Polygon*>& near,
              ConvexCellClipper& cutter);

private:
    struct Piece {
        EdgeChains edges;
        // One axis-aligned rectangle (a square around a site well inside the
        // region): a cell well inside its box lies in it.
        bool rectangle = false;
        BoundingBox box;
        // The piece's boundary crossed the site's cell the last time the walk
        // cut it.
        bool crossed_before = false;
    };
    // The cell cut by the piece's edges near it; false for what is left to
    // the clipper.
    bool cut(Piece& piece, const Polygon& cell, const BoundingBox& box, std::vector<Point>& vertices,
             ConvexCellClipper& cutter);

    std::vector<std::vector<Polygon>> paths_;
    std::vector<Piece> pieces_;
    ConvexCellClipper cells_;
};

}  // namespace polycover
