/*
 * Cuts each site's cell by that site's piece, trying the cheapest test first: well inside a
 * rectangle, then clear of all edges, then the walk along the edge chains. What none of them
 * settles returns false with the nearby paths listed. set_pieces must run before clip, which
 * indexes both per-site arrays unchecked.
 */
#include "penalty/local_pieces.h"

#include <algorithm>
#include <utility>

#include "geometry/polygon_contact.h"

namespace polycover {

namespace {

// The comparison is exact: a slightly tilted square merely loses the shortcut and takes the edge
// tests instead.
bool axis_aligned_rectangle(const std::vector<Polygon>& piece) {
    if (piece.size() != 1 || piece[0].size() != 4) return false;
    const Polygon& path = piece[0];
    const BoundingBox box = bounding_box(path);
    return std::all_of(path.begin(), path.end(), [&](Point p) {
        return (p.x == box.left || p.x == box.right) && (p.y == box.bottom || p.y == box.top);
    });
}

}  // namespace

void LocalPieceClipper::set_pieces(std::vector<std::vector<Polygon>> pieces) {
    // clip hands out pointers into paths_, so they hold only until the next call here.
    paths_ = std::move(pieces);
    pieces_.resize(paths_.size());
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        Piece& piece = pieces_[i];
        piece.edges.assign_directed(paths_[i]);
        piece.rectangle = axis_aligned_rectangle(paths_[i]);
        piece.box = piece.rectangle ? bounding_box(paths_[i][0]) : BoundingBox();
        // resize keeps existing Piece objects, so a flag from the previous pieces would otherwise
        // survive.
        piece.crossed_before = false;
    }
}

bool LocalPieceClipper::cut(Piece& piece, const Polygon& cell, const BoundingBox& box, std::vector<Point>& vertices,
                            ConvexCellClipper& cutter) {
    const EdgeChains& edges = piece.edges;
    // A cell no edge comes near comes out of the walk as out of clip_clear,
    // only dearer; a cell the boundary crossed in the last evaluation mostly
    // is crossed again, and skips the search for a near edge.
    if (!piece.crossed_before && !edges.any_edge_near(box)) {
        // With no edge near, the whole cell lies on one side of the boundary, so one corner
        // decides for all of it.
        return cutter.clip_clear(cell, box, !cell.empty() && edges.contains(cell.front()), vertices);
    }
    const bool clipped = cutter.clip(cell, box, edges, vertices);
    // Only picks the route for the site's next cell; a cell found uncrossed brings back the
    // near-edge search.
    piece.crossed_before = cutter.crossed();
    return clipped;
}

bool LocalPieceClipper::clip(std::size_t site, const Polygon& cell, std::vector<Point>& vertices,
                             std::vector<const Polygon*>& near) {
    return clip(site, cell, vertices, near, cells_);
}

bool LocalPieceClipper::clip(std::size_t site, const Polygon& cell, std::vector<Point>& vertices,
                             std::vector<const Polygon*>& near, ConvexCellClipper& cutter) {
    BoundingBox box;
    if (finite_bounding_box(cell, box)) {
        Piece& piece = pieces_[site];
        const BoundingBox& piece_box = piece.box;
        // All four sides need a margin above the tolerance: with a piece from 0 to 1, a cell whose
        // left is 0 goes on to cut.
        if (piece.rectangle && box.left > piece_box.left + kContactTolerance &&
            box.right < piece_box.right - kContactTolerance && box.bottom > piece_box.bottom + kContactTolerance &&
            box.top < piece_box.top - kContactTolerance && cutter.clip_clear(cell, box, true, vertices)) {
            return true;
        }
        if (cut(piece, cell, box, vertices, cutter)) return true;
    }
    near.clear();
    for (const Polygon& path : paths_[site]) {
        if (!path.empty() && box.overlaps(bounding_box(path))) near.push_back(&path);
    }
    return false;
}

}  // namespace polycover
