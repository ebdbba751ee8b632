/*
 * Turns a placement into clipped cells in two stages: the Voronoi cells within the clipper's
 * diagram box go into mUnclipped, then each is cut against the whole region or against its own
 * site's piece. Sites, cells and pieces are matched by index alone, so prepare_local_pieces has to
 * come before a build in the local mode.
 */
#include "penalty/cells.h"

#include <utility>

#include "penalty/local_pieces.h"
#include "voronoi/generate_diagram.h"
#include "voronoi/voronoi_diagram.h"

namespace polycover {

ClippedCells::ClippedCells(const Region& region) : mClipper(region) {}

void ClippedCells::prepare_local_pieces(const std::vector<Point>& points, double h) {
    std::vector<Polygon> squares;
    squares.reserve(points.size());
    for (const Point& p : points) {
        squares.push_back({{p.x - h, p.y - h}, {p.x + h, p.y - h}, {p.x + h, p.y + h}, {p.x - h, p.y + h}});
    }
    // Without pieces every local evaluation fails, as it must when the
    // squares leave the clipper's range.
    mPieces.set_pieces(mClipper.clip_pieces(squares).value_or(std::vector<std::vector<Polygon>>{}));
}

bool ClippedCells::unclipped_cells(const std::vector<Point>& points, NeighbourLists lists) {
    if (points.size() < 2) {
        // With NeighbourLists::skip, here and below, mNeighbours keeps what the last rebuild left
        // and may not fit these points.
        if (lists == NeighbourLists::rebuild) {
            mNeighbours.resize(points.size());
            for (std::vector<int>& list : mNeighbours) list.assign(4, -1);
        }
        mUnclipped.resize(points.size());
        if (!points.empty()) {
            const BoundingBox& box = mClipper.diagram_box();
            mUnclipped[0].assign(
                {{box.left, box.bottom}, {box.right, box.bottom}, {box.right, box.top}, {box.left, box.top}});
        }
        return true;
    }
    const VoronoiDiagram* diagram = generate_diagram(points, mClipper.diagram_box(), mSweep);
    if (diagram == nullptr) return false;
    if (lists == NeighbourLists::rebuild) {
        diagram->result_with_neighbors_into(mUnclipped, mNeighbours);
    } else {
        diagram->result_into(mUnclipped);
    }
    return true;
}

// Only cells that touch their site's piece (typically along the border, where
// the diagram's box meets it) need the general clipper.
bool ClippedCells::clip_to_local_pieces(CellVertices& cells) {
    // Resizing keeps the vertex lists' storage from the previous evaluation.
    cells.resize(mUnclipped.size());
    for (std::size_t i = 0; i < mUnclipped.size(); ++i) {
        // A false return from clip hands the cell over through mNearPaths, which it has refilled
        // with pointers to the paths of this piece whose boxes overlap the cell's. They point into
        // mPieces, so they are good only until the pieces are replaced.
        if (mPieces.clip(i, mUnclipped[i], cells[i], mNearPaths)) continue;
        if (!mClipper.clip_to_piece(mUnclipped[i], mNearPaths, cells[i])) return false;
    }
    return true;
}

bool ClippedCells::build(const std::vector<Point>& points, CellClipping clipping, NeighbourLists lists,
                         CellVertices& cells) {
    // Keeps clip_to_local_pieces from indexing past the pieces. Only counts are compared: sites
    // that have moved since the pieces were made are still cut against the old ones.
    if (clipping == CellClipping::local_pieces && mPieces.pieces().size() != points.size()) return false;
    // One cell too few would shift the later ones onto the wrong sites, so the counts have to
    // agree before clipping.
    if (!unclipped_cells(points, lists) || mUnclipped.size() != points.size()) return false;
    if (clipping == CellClipping::whole_region) return mClipper.clip_cells(mUnclipped, cells);
    return clip_to_local_pieces(cells);
}

}  // namespace polycover
