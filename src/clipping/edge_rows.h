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

    // Buffers of the edge searches, kept by the caller between calls.
    struct Scratch {
        std::vector<double> left;
        std::vector<double> right;
        std::vector<double> rising_left;
        std::vector<double> rising_right;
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
        int first = 0;
        int last = 0;
        const int listed = listed_near(box, first, last);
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
        if (listed <= kFewListed) {
            visit_marked(
                first, last, scratch,
                [&](const BoundingBox& edge_box, std::size_t) { return edge_box.overlaps(box, kContactTolerance); },
                visit);
            return;
        }
        band_spans(convex, first, last, scratch);
        visit_marked(
            first, last, scratch,
            [&](const BoundingBox& edge_box, std::size_t k) {
                return edge_box.overlaps(box_part(box, scratch.left[k], scratch.right[k]), kContactTolerance);
            },
            visit);
    }

    // As for_each_edge_near, but leaving out, where many edges are listed, those whose box stays
    // farther than the tolerance from the polygon's boundary in each of their
    // bands: they lie wholly inside or wholly outside it. Every edge within
    // the tolerance of the boundary is visited. Returns false only when no
    // edge comes within the tolerance of the polygon, so that no path
    // reaches into it.
    template <class Visit>
    bool for_each_edge_near_boundary(const Polygon& convex, const BoundingBox& box, Scratch& scratch,
                                     Visit visit) const {
        int first = 0;
        int last = 0;
        const int listed = listed_near(box, first, last);
        if (listed <= kFewListed) {
            bool any = false;
            for_each_edge_near(convex, box, scratch, [&](const BoundaryEdge& edge) {
                any = true;
                visit(edge);
            });
            return any;
        }
        boundary_spans(convex, first, last, scratch);
        bool any = false;
        visit_marked(
            first, last, scratch,
            [&](const BoundingBox& edge_box, std::size_t k) {
                if (!edge_box.overlaps(box, kContactTolerance)) return false;
                any = true;
                return edge_box.overlaps(box_part(box, scratch.left[k], scratch.right[k]), kContactTolerance) ||
                       edge_box.overlaps(box_part(box, scratch.rising_left[k], scratch.rising_right[k]),
                                         kContactTolerance);
            },
            visit);
        return any;
    }

private:
    // Below this many listed edges (as for pieces of a few straight sides)
    // the box alone keeps as many away as the bands would, for less.
    static constexpr int kFewListed = 48;

    int row_of(double y) const { return mRowLimits.row_of(y); }
    // The bands first..last that the box, widened by the tolerance, meets,
    // and the number of items they list (0 when it misses every edge's box).
    int listed_near(const BoundingBox& box, int& first, int& last) const {
        if (mEdges.empty() || !box.overlaps(mBox, kContactTolerance)) return 0;
        first = row_of(box.bottom - kContactTolerance);
        last = row_of(box.top + kContactTolerance);
        return mStart[last + 1] - mStart[first];
    }
    // The box cut down to abscissae left..right. A band the polygon misses
    // keeps its spans at infinity, which no finite box overlaps.
    static BoundingBox box_part(const BoundingBox& box, double left, double right) {
        BoundingBox part = box;
        part.left = left;
        part.right = right;
        return part;
    }
    // Visits, in the order of the edges and once each, the edges of bands
    // first..last that keep(edge box, band - first) takes in one of their
    // bands. An edge spanning several bands is listed in each: the marks take
    // it once, and their order is the edges'.
    template <class Keep, class Visit>
    void visit_marked(int first, int last, Scratch& scratch, Keep keep, Visit visit) const {
        scratch.marks.assign((mEdges.size() + 63) / 64, 0);
        for (int row = first; row <= last; ++row) {
            const std::size_t k = static_cast<std::size_t>(row - first);
            for (int item = mStart[row]; item < mStart[row + 1]; ++item) {
                const int e = mItems[item];
                if (keep(mBoxes[e], k)) scratch.marks[e / 64] |= std::uint64_t{1} << (e % 64);
            }
        }
        for (std::size_t w = 0; w < scratch.marks.size(); ++w) {
            for (std::uint64_t bits = scratch.marks[w]; bits != 0; bits &= bits - 1) {
                visit(mEdges[64 * w + static_cast<std::size_t>(std::countr_zero(bits))]);
            }
        }
    }
    // The x-extent of the polygon's part in each band first..last, the
    // band widened by the contact tolerance (the outer bands reach on for
    // ever) and the extent by its rounding: empty (left > right) where the
    // polygon misses the band.
    void band_spans(const Polygon& convex, int first, int last, Scratch& scratch) const;
    // The same for the boundary of a convex polygon, its two sides apart:
    // into rising_left and rising_right the side whose edges run up, into
    // left and right the other (with the level edges, which close the gap
    // between the sides in their band).
    void boundary_spans(const Polygon& convex, int first, int last, Scratch& scratch) const;

    std::vector<BoundaryEdge> mEdges;
    std::vector<BoundingBox> mBoxes;
    BoundingBox mBox;
    RowLimits mRowLimits;
    std::vector<int> mStart;
    std::vector<int> mItems;
};

}  // namespace polycover
