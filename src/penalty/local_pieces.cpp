#include "penalty/local_pieces.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "geometry/polygon_contact.h"

namespace polycover {

namespace {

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
    mPieces = std::move(pieces);
    mRows.resize(mPieces.size());
    mPaths.resize(mPieces.size());
    mRectangle.assign(mPieces.size(), false);
    mBoxes.resize(mPieces.size());
    for (std::size_t i = 0; i < mPieces.size(); ++i) {
        std::vector<BoundaryEdge> edges;
        for (const Polygon& path : mPieces[i]) append_directed_edges(path, edges);
        mark_pinched_vertices(edges);
        mRows[i].assign(edges);
        mPaths[i].assign(mPieces[i]);
        mRectangle[i] = axis_aligned_rectangle(mPieces[i]);
        if (mRectangle[i]) mBoxes[i] = bounding_box(mPieces[i][0]);
    }
}

bool LocalPieceClipper::clip(std::size_t site, const Polygon& cell, std::vector<Point>& vertices,
                             std::vector<const Polygon*>& near) {
    const BoundingBox box = bounding_box(cell);
    const bool finite =
        std::all_of(cell.begin(), cell.end(), [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); });
    if (finite) {
        // Well inside a rectangle no edge comes near and every point is in
        // the piece: the general rules with nothing to meet.
        const BoundingBox& piece_box = mBoxes[site];
        if (mRectangle[site] && box.left > piece_box.left + kContactTolerance &&
            box.right < piece_box.right - kContactTolerance && box.bottom > piece_box.bottom + kContactTolerance &&
            box.top < piece_box.top - kContactTolerance &&
            mVertices.intersect(cell, std::span<const BoundaryEdge>(), mEverywhere, vertices)) {
            return true;
        }
        // An edge whose box stays clear of the cell's can touch it nowhere.
        mNearEdges.clear();
        mNearIndices.clear();
        const BoundaryEdge* const first_edge = mRows[site].edges().data();
        mRows[site].for_each_edge_near(box, mScratch, [&](const BoundaryEdge& edge) {
            mNearEdges.push_back(edge);
            mNearIndices.push_back(static_cast<int>(&edge - first_edge));
        });
        mContainment.rows = &mRows[site];
        // A cell the piece's boundary crosses only properly is the crossing
        // walk's; contacts are the contact rules'.
        if (!mNearEdges.empty() && mCell.orient(cell)) {
            if (mWalk.intersect(mCell, mPaths[site], mNearIndices, mContainment, vertices)) return true;
            if (mVertices.intersect(mCell, mNearEdges, mContainment, vertices)) return true;
        } else if (mVertices.intersect(cell, mNearEdges, mContainment, vertices)) {
            return true;
        }
    }
    near.clear();
    for (const Polygon& path : mPieces[site]) {
        if (!path.empty() && box.overlaps(bounding_box(path))) near.push_back(&path);
    }
    return false;
}

}  // namespace polycover
