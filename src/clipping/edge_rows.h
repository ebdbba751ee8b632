#pragma once

#include <algorithm>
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
        scratch.marks.assign((mEdges.size() + 63) / 64, 0);
        if (listed <= kFewListed) {
            for (int row = first; row <= last; ++row) mark_reaching(row, box, box.left, box.right, scratch);
        } else {
            band_spans(convex, first, last, scratch, false);
            for (int row = first; row <= last; ++row) {
                const std::size_t k = static_cast<std::size_t>(row - first);
                mark_reaching(row, box, scratch.left[k], scratch.right[k], scratch);
            }
        }
        visit_marked(scratch, visit);
    }

    // As for_each_edge_near, but leaving out, where many edges are listed,
    // those whose box stays farther than the tolerance from the polygon's
    // boundary in each of their bands: they lie wholly inside or wholly
    // outside it. Every edge within the tolerance of the boundary is visited.
    // Returns false only when no edge comes within the tolerance of the
    // polygon, so that no path reaches into it.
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
        // Most cells meet no edge at all: the box says so before the spans.
        bool any = false;
        for (int row = first; row <= last && !any; ++row) {
            for_each_reaching(row, box.left, box.right,
                              [&](int e) { any = any || mBoxes[e].overlaps(box, kContactTolerance); });
        }
        if (!any) return false;
        band_spans(convex, first, last, scratch, true);
        scratch.marks.assign((mEdges.size() + 63) / 64, 0);
        for (int row = first; row <= last; ++row) {
            const std::size_t k = static_cast<std::size_t>(row - first);
            mark_reaching(row, box, scratch.left[k], scratch.right[k], scratch);
            mark_reaching(row, box, scratch.rising_left[k], scratch.rising_right[k], scratch);
        }
        visit_marked(scratch, visit);
        return true;
    }

private:
    // Below this many listed edges (as for pieces of a few straight sides)
    // the box alone keeps as many away as the bands would, for less.
    static constexpr int kFewListed = 48;
    // Up to this many items a band is scanned from its start.
    static constexpr int kFewInBand = 8;

    int row_of(double y) const { return mRowLimits.row_of(y); }
    // The bands first..last that the box, widened by the tolerance, meets,
    // and the number of items they list (0 when it misses every edge's box).
    int listed_near(const BoundingBox& box, int& first, int& last) const {
        if (mEdges.empty() || !box.overlaps(mBox, kContactTolerance)) return 0;
        first = row_of(box.bottom - kContactTolerance);
        last = row_of(box.top + kContactTolerance);
        return mStart[last + 1] - mStart[first];
    }
    // Calls visit(edge index) for the edges listed in band `row` whose box
    // may reach abscissae left..right widened by the tolerance: those whose
    // left end lies between left, less the band's widest edge box, and
    // right, with twice the tolerance and a relative slack to spare for the
    // roundings. None where left > right, as in a band the polygon misses.
    template <class Visit>
    void for_each_reaching(int row, double left, double right, Visit visit) const {
        if (!(left <= right)) return;
        const double* const begin = mSortedLeft.data() + mStart[row];
        const double* const end = mSortedLeft.data() + mStart[row + 1];
        const double slack = 2 * kContactTolerance + 1e-13 * (std::fabs(left) + std::fabs(right) + mRowWidth[row]);
        const double from = left - slack - mRowWidth[row];
        const double to = right + slack;
        const double* it = end - begin > kFewInBand ? std::lower_bound(begin, end, from) : begin;
        for (; it != end && *it <= to; ++it) {
            if (*it >= from) visit(mSortedItems[static_cast<std::size_t>(it - mSortedLeft.data())]);
        }
    }
    // Marks the edges listed in band `row` whose box comes within the
    // tolerance of the box cut down to abscissae left..right.
    void mark_reaching(int row, const BoundingBox& box, double left, double right, Scratch& scratch) const {
        BoundingBox part = box;
        part.left = left;
        part.right = right;
        for_each_reaching(row, left, right, [&](int e) {
            if (mBoxes[e].overlaps(part, kContactTolerance)) scratch.marks[e / 64] |= std::uint64_t{1} << (e % 64);
        });
    }
    // Visits the marked edges in their order. An edge spanning several bands
    // is listed in each: the marks take it once.
    template <class Visit>
    void visit_marked(const Scratch& scratch, Visit visit) const {
        for (std::size_t w = 0; w < scratch.marks.size(); ++w) {
            for (std::uint64_t bits = scratch.marks[w]; bits != 0; bits &= bits - 1) {
                visit(mEdges[64 * w + static_cast<std::size_t>(std::countr_zero(bits))]);
            }
        }
    }
    // The x-extent of the polygon's part in each band first..last, the
    // band widened by the contact tolerance (the outer bands reach on for
    // ever) and the extent by its rounding, into left and right: empty
    // (left > right) where the polygon misses the band. With its sides
    // apart, the side whose edges run up goes into rising_left and
    // rising_right instead; the level edges stay with the other side and
    // close the gap between the sides in their band.
    void band_spans(const Polygon& convex, int first, int last, Scratch& scratch, bool sides_apart) const;

    std::vector<BoundaryEdge> mEdges;
    std::vector<BoundingBox> mBoxes;
    BoundingBox mBox;
    RowLimits mRowLimits;
    std::vector<int> mStart;
    std::vector<int> mItems;
    // Each band's items again, by the left end of their boxes, with those
    // ends and the band's widest box.
    std::vector<int> mSortedItems;
    std::vector<double> mSortedLeft;
    std::vector<double> mRowWidth;
};

}  // namespace polycover
