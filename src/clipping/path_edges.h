#pragma once

#include <vector>

#include "clipping/boundary_edge.h"
#include "geometry/point.h"
#include "geometry/polygon_contact.h"

namespace polycover {

// The directed edges of a few closed paths, in path order, with what a walk
// along them needs: the edge after each, its path, its box, and each path's
// first edge. For a piece of a region, whose paths the polygon clipper
// returns directed with the piece on their left.
class PathEdges {
public:
    // Replaces the paths; edges whose start other edges come near are marked
    // pinched.
    void assign(const std::vector<Polygon>& paths);

    const std::vector<BoundaryEdge>& edges() const { return mEdges; }
    const std::vector<BoundingBox>& edge_boxes() const { return mBoxes; }
    int next_edge(int e) const { return mNext[e]; }
    int path_of(int e) const { return mPath[e]; }
    int first_edge_of(int path) const { return mFirst[path]; }
    // One past the last edge of a path: its edges run from first_edge_of on.
    int path_end(int path) const { return mEnd[path]; }
    int path_count() const { return static_cast<int>(mFirst.size()); }

    // Calls visit(path) for every path whose first vertex lies in the box
    // widened by the contact tolerance.
    // Always inline: the walk's every cell asks, with a visitor that
    // returns at once for most paths.
    template <class Visit>
    [[gnu::always_inline]] void for_each_path_starting_in(const BoundingBox& box, Visit visit) const {
        for (int path = 0; path < path_count(); ++path) {
            if (mFirst[path] < 0) continue;
            if (box.holds(mEdges[mFirst[path]].a, kContactTolerance)) visit(path);
        }
    }

private:
    std::vector<BoundaryEdge> mEdges;
    std::vector<BoundingBox> mBoxes;
    std::vector<int> mNext;
    std::vector<int> mPath;
    std::vector<int> mFirst;
    std::vector<int> mEnd;
};

}  // namespace polycover
