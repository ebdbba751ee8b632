#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "clipping/boundary_edge.h"
#include "clipping/row_limits.h"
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

    // Buffers of for_each_edge_near, kept by the caller between calls.
    struct Scratch {
        std::vector<double> left;
        std::vector<double> right;
        std::vector<std::uint64_t> marks;
    };

    // Calls visit(edge), in the order of the edges and once each, for every
    // edge whose box comes within the contact tolerance of the part of the
    // convex polygon (with bounding box `box`) in one of the edge's bands:
    // every edge that comes that near the polygon, and few that stay away
    // from a long slanting cell whose box they meet. The edge is the one held
    // in edges(), so its offset there is its index.
    template <class Visit>
    void for_each_edge_near(const Polygon& convex, const BoundingBox& box, Scratch& scratch, Visit visit) const {
        if (mEdges.empty() || !box.overlaps(mBox, kContactTolerance)) return;
        const int first = row_of(box.bottom - kContactTolerance);
        const int last = row_of(box.top + kContactTolerance);
        const int listed = mStart[last + 1] - mStart[first];
        if (listed == 0) return;
        if (first == last) {
            // One band lists each edge once, in order.
            for (int item = mStart[first]; item < mStart[first + 1]; ++item) {
                if (mBoxes[mItems[item]].overlaps(box, kContactTolerance)) visit(mEdges[mItems[item]]);
            }
            return;
        }
        // The polygon's part in each band costs a pass over its edges: worth
        // it only where it may keep many listed edges away.
        const bool by_band = listed > kFewListed;
        if (by_band) band_spans(convex, first, last, scratch);
        scratch.marks.assign((mEdges.size() + 63) / 64, 0);
        for (int row = first; row <= last; ++row) {
            BoundingBox span = box;
            if (by_band) {
                const std::size_t k = static_cast<std::size_t>(row - first);
                if (scratch.left[k] > scratch.right[k]) continue;
                span.left = scratch.left[k];
                span.right = scratch.right[k];
            }
            // An edge spanning several bands is listed in each: the marks
            // take it once, and their order is the edges'.
            for (int item = mStart[row]; item < mStart[row + 1]; ++item) {
                const int e = mItems[item];
                if (mBoxes[e].overlaps(span, kContactTolerance)) scratch.marks[e / 64] |= std::uint64_t{1} << (e % 64);
            }
        }
        for (std::size_t w = 0; w < scratch.marks.size(); ++w) {
            for (std::uint64_t bits = scratch.marks[w]; bits != 0; bits &= bits - 1) {
                visit(mEdges[64 * w + static_cast<std::size_t>(std::countr_zero(bits))]);
            }
        }
    }

private:
    // Below this many listed edges (as for pieces of a few straight sides)
    // the box alone keeps as many away as the bands would, for less.
    static constexpr int kFewListed = 48;

    int row_of(double y) const { return mRowLimits.row_of(y); }
    // The x-extent of the polygon's part in each band first..last, the
    // band widened by the contact tolerance (the outer bands reach on for
    // ever) and the extent by its rounding: empty (left > right) where the
    // polygon misses the band.
    void band_spans(const Polygon& convex, int first, int last, Scratch& scratch) const;

    std::vector<BoundaryEdge> mEdges;
    std::vector<BoundingBox> mBoxes;
    BoundingBox mBox;
    RowLimits mRowLimits;
    std::vector<int> mStart;
    std::vector<int> mItems;
};

}  // namespace polycover
