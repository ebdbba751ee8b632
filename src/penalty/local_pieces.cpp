#include "penalty/local_pieces.h"

#include <algorithm>
#include <bit>
#include <cstdint>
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
    mStrips.resize(mPieces.size());
    mChains.resize(mPieces.size());
    mChainsPay.assign(mPieces.size(), 0);
    mCrossedBefore.assign(mPieces.size(), 0);
    mRectangle.assign(mPieces.size(), 0);
    mBoxes.resize(mPieces.size());
    for (std::size_t i = 0; i < mPieces.size(); ++i) {
        // The rows hold the paths' edges in their order, so that an edge the
        // rows find has the same index in both.
        mPaths[i].assign(mPieces[i]);
        mRows[i].assign(mPaths[i].edges());
        const std::vector<BoundingBox>& edge_boxes = mPaths[i].edge_boxes();
        mStrips[i].reset();
        if (EdgeStrips::suits(edge_boxes.size())) {
            BoundingBox piece_box;
            for (const Polygon& path : mPieces[i]) piece_box.add(path);
            mStrips[i].emplace(edge_boxes, piece_box);
        }
        // Below a few dozen edges the strips or the rows find the near edges
        // for less.
        const PathEdges& paths = mPaths[i];
        if (paths.edges().size() > EdgeStrips::kMaxEdges) {
            mChains[i].assign(paths.edges(), [&](int e) { return paths.path_of(e); });
            mChainsPay[i] = mChains[i].few() ? 1 : 0;
        }
        mRectangle[i] = axis_aligned_rectangle(mPieces[i]) ? 1 : 0;
        if (mRectangle[i]) mBoxes[i] = bounding_box(mPieces[i][0]);
    }
}

// What the contact rules make of a cell no edge comes near: its own vertices,
// oriented, when it lies in the piece, else none; false for a cell they leave
// to the clipper.
bool LocalPieceClipper::clear_cell(const Polygon& cell, const BoundingBox& box, bool inside,
                                   std::vector<Point>& vertices) {
    if (!mCell.orient_points(cell, box)) return false;
    if (inside) {
        vertices.assign(mCell.points().begin(), mCell.points().end());
    } else {
        vertices.clear();
    }
    return true;
}

bool LocalPieceClipper::walk_by_chains(std::size_t site, const Polygon& cell, const BoundingBox& box,
                                       std::vector<Point>& vertices) {
    // A cell no edge comes near comes out of the walk as out of clear_cell,
    // only dearer; a cell the boundary crossed in the last evaluation mostly
    // is crossed again, and skips the search for a near edge.
    if (!mCrossedBefore[site]) {
        const std::vector<BoundingBox>& edge_boxes = mPaths[site].edge_boxes();
        const bool any_near = !mChains[site].for_each_edge_kept(
            [&](const BoundingBox& run) { return run.overlaps(box, kContactTolerance); },
            [&](int e) { return !edge_boxes[e].overlaps(box, kContactTolerance); });
        if (!any_near) return clear_cell(cell, box, !cell.empty() && mContainment.contains(cell.front()), vertices);
    }
    if (!mCell.orient(cell, box)) return false;
    const bool walked = mWalk.intersect(mCell, mPaths[site], mChains[site], mContainment, vertices);
    mCrossedBefore[site] = walked && mWalk.crossings() > 0;
    return walked || by_contact_rules(site, cell, box, vertices);
}

bool LocalPieceClipper::by_contact_rules(std::size_t site, const Polygon& cell, const BoundingBox& box,
                                         std::vector<Point>& vertices) {
    const EdgeRows& rows = mRows[site];
    mNearEdges.clear();
    rows.for_each_edge_near(cell, box, mScratch, [&](const BoundaryEdge& edge) { mNearEdges.push_back(edge); });
    return mVertices.intersect(mCell, mNearEdges, mContainment, vertices);
}

bool LocalPieceClipper::clip(std::size_t site, const Polygon& cell, std::vector<Point>& vertices,
                             std::vector<const Polygon*>& near) {
    BoundingBox box;
    if (finite_bounding_box(cell, box)) {
        // Well inside a rectangle no edge comes near and every point is in
        // the piece.
        const BoundingBox& piece_box = mBoxes[site];
        if (mRectangle[site] != 0 && box.left > piece_box.left + kContactTolerance &&
            box.right < piece_box.right - kContactTolerance && box.bottom > piece_box.bottom + kContactTolerance &&
            box.top < piece_box.top - kContactTolerance && clear_cell(cell, box, true, vertices)) {
            return true;
        }
        mContainment.rows = &mRows[site];
        if (mChainsPay[site] != 0) {
            if (walk_by_chains(site, cell, box, vertices)) return true;
        } else {
            // An edge that stays clear of the cell's boundary can cross it
            // nowhere: the crossing walk needs no other.
            mNearIndices.clear();
            const EdgeRows& rows = mRows[site];
            const BoundaryEdge* const first_edge = rows.edges().data();
            const auto add_index = [&](const BoundaryEdge& edge) {
                mNearIndices.push_back(static_cast<int>(&edge - first_edge));
            };
            bool any_near = false;
            if (mStrips[site]) {
                // The strips list every edge whose box reaches the cell's.
                const std::vector<BoundingBox>& edge_boxes = mPaths[site].edge_boxes();
                for (std::uint32_t rest = mStrips[site]->near(box); rest != 0; rest &= rest - 1) {
                    const int e = std::countr_zero(rest);
                    if (edge_boxes[e].overlaps(box, kContactTolerance)) mNearIndices.push_back(e);
                }
                any_near = !mNearIndices.empty();
            } else {
                any_near = rows.for_each_edge_near_boundary(cell, box, mScratch, add_index);
            }
            // With no edge near, the cell lies wholly in the piece or wholly
            // out of it, as any one of its points does. A cell the piece's
            // boundary crosses only properly is the crossing walk's; contacts
            // are the contact rules', which need every edge near the cell.
            if (!any_near) {
                if (clear_cell(cell, box, !cell.empty() && mContainment.contains(cell.front()), vertices)) return true;
            } else if (mCell.orient(cell, box)) {
                if (mWalk.intersect(mCell, mPaths[site], mNearIndices, mContainment, vertices) ||
                    by_contact_rules(site, cell, box, vertices)) {
                    return true;
                }
            }
        }
    }
    near.clear();
    for (const Polygon& path : mPieces[site]) {
        if (!path.empty() && box.overlaps(bounding_box(path))) near.push_back(&path);
    }
    return false;
}

}  // namespace polycover
