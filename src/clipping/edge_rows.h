#pragma once

#include <algorithm>
#include <vector>

#include "clipping/boundary_edge.h"
#include "geometry/point.h"
#include "geometry/polygon_contact.h"

namespace polycover {

// The edges of a set of paths (a local piece) listed by horizontal bands of
// their bounding box, so that the winding number of a point and the edges
// near a box come from the bands they meet, not from every edge. Holds its
// own copy of the edges and their boxes.
class EdgeRows {
public:
    void assign(const std::vector<BoundaryEdge>& edges);

    const std::vector<BoundaryEdge>& edges() const { return mEdges; }

    // The sum of winding_number over the paths: the crossings of the edges
    // of p's band, which are all that can cross the ray from p.
    int winding(Point p) const;

    // Calls visit(edge) for every edge whose box comes within the contact
    // tolerance of `box`, in the order of the edges; `scratch` is a buffer.
    template <class Visit>
    void for_each_edge_near(const BoundingBox& box, std::vector<int>& scratch, Visit visit) const {
        if (mEdges.empty() || !box.overlaps(mBox, kContactTolerance)) return;
        scratch.clear();
        const int first = row_of(box.bottom - kContactTolerance);
        const int last = row_of(box.top + kContactTolerance);
        scratch.insert(scratch.end(), mItems.begin() + mStart[first], mItems.begin() + mStart[last + 1]);
        // An edge spanning several bands is listed in each.
        if (first != last) {
            std::sort(scratch.begin(), scratch.end());
            scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
        }
        for (const int e : scratch) {
            if (mBoxes[e].overlaps(box, kContactTolerance)) visit(mEdges[e]);
        }
    }

private:
    int row_of(double y) const;

    std::vector<BoundaryEdge> mEdges;
    std::vector<BoundingBox> mBoxes;
    BoundingBox mBox;
    int mRows = 1;
    double mHeight = 1;
    std::vector<int> mStart;
    std::vector<int> mItems;
};

}  // namespace polycover
