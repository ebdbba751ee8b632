/*
 * Flattens closed paths into one edge list, with parallel per-edge and per-path arrays that index
 * into it.
 */
#include "clipping/path_edges.h"

namespace polycover {

void PathEdges::assign(const std::vector<Polygon>& paths) {
    mEdges.clear();
    mNext.clear();
    mPath.clear();
    mFirst.clear();
    mEnd.clear();
    for (const Polygon& path : paths) {
        const int first = static_cast<int>(mEdges.size());
        append_directed_edges(path, mEdges);
        const int end = static_cast<int>(mEdges.size());
        // A path that adds no edges gets -1, which for_each_path_starting_in skips.
        mFirst.push_back(end > first ? first : -1);
        mEnd.push_back(end);
        for (int e = first; e < end; ++e) {
            // The last edge wraps round: paths of 3 and 4 edges give 1, 2, 0, 4, 5, 6, 3.
            mNext.push_back(e + 1 < end ? e + 1 : first);
            mPath.push_back(static_cast<int>(mFirst.size()) - 1);
        }
    }
    mark_pinched_vertices(mEdges);
    mBoxes.clear();
    for (const BoundaryEdge& edge : mEdges) {
        BoundingBox box;
        box.add(edge.a);
        box.add(edge.b);
        mBoxes.push_back(box);
    }
}

}  // namespace polycover
