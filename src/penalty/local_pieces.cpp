#include "penalty/local_pieces.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/polygon_contact.h"

namespace polycover {

void LocalPieceClipper::set_pieces(std::vector<std::vector<Polygon>> pieces) {
    mPieces = std::move(pieces);
    mEdges.resize(mPieces.size());
    for (std::size_t i = 0; i < mPieces.size(); ++i) {
        mEdges[i].clear();
        for (const Polygon& path : mPieces[i]) append_directed_edges(path, mEdges[i]);
        mark_pinched_vertices(mEdges[i]);
    }
}

bool LocalPieceClipper::PieceContainment::contains(Point p) const {
    int w = 0;
    for (const Polygon& path : *piece) w += winding_number(p, path);
    return w != 0;
}

bool LocalPieceClipper::clip(std::size_t site, const Polygon& cell, std::vector<Point>& vertices,
                             std::vector<const Polygon*>& near) {
    const BoundingBox box = bounding_box(cell);
    const bool finite =
        std::all_of(cell.begin(), cell.end(), [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); });
    if (finite) {
        // An edge whose box stays clear of the cell's can touch it nowhere.
        mNearEdges.clear();
        for (const BoundaryEdge& edge : mEdges[site]) {
            BoundingBox edge_box;
            edge_box.add(edge.a);
            edge_box.add(edge.b);
            if (edge_box.overlaps(box, kContactTolerance)) mNearEdges.push_back(edge);
        }
        mContainment.piece = &mPieces[site];
        if (mVertices.intersect(cell, mNearEdges, mContainment, vertices)) return true;
    }
    near.clear();
    for (const Polygon& path : mPieces[site]) {
        if (!path.empty() && box.overlaps(bounding_box(path))) near.push_back(&path);
    }
    return false;
}

}  // namespace polycover
