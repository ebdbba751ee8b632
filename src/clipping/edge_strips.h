#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "clipping/row_limits.h"
#include "geometry/polygon_contact.h"

namespace polycover {

// The mask of edges 0 to edges - 1 (of all 32 from 32 edges on).
inline std::uint32_t first_edges_mask(std::size_t edges) {
    return edges >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << edges) - 1;
}

// For a region of few edges, the edges whose boxes may reach a box, as a bit
// mask (bit e for edge e), from a few vertical and horizontal strips across
// the region's box: two boxes that overlap share a column strip and a row
// strip. So a cell tries the boxes of the edges near it only, where testing
// every edge's box would cost more than all else the cell does. Immutable
// once built.
class EdgeStrips {
public:
    // The most edges a mask holds.
    static constexpr std::size_t kMaxEdges = 32;
    // Up to this many edges, testing each edge's box costs less than finding
    // the strips.
    static constexpr std::size_t kTestedDirectly = 8;

    // Whether strips pay for a set of this many edges: more than are tested
    // directly, no more than a mask holds.
    static bool suits(std::size_t edges) { return edges > kTestedDirectly && edges <= kMaxEdges; }

    // At most kMaxEdges boxes; `region_box` holds them.
    EdgeStrips(const std::vector<BoundingBox>& edge_boxes, const BoundingBox& region_box);

    // Every edge whose box b has b.overlaps(box, kContactTolerance) is in
    // the mask; every edge is for a box whose bounds are out of order (NaN,
    // or empty).
    // Inline: every cell at the boundary asks.
    std::uint32_t near(const BoundingBox& box) const {
        if (!(box.left <= box.right) || !(box.bottom <= box.top)) return mEvery;
        const std::uint32_t columns =
            mColumns[strip_of(box.left, mLeft, mWidth)][strip_of(box.right + kContactTolerance, mLeft, mWidth)];
        if (columns == 0) return 0;
        return columns &
               mRows[strip_of(box.bottom, mBottom, mHeight)][strip_of(box.top + kContactTolerance, mBottom, mHeight)];
    }

private:
    static constexpr int kStrips = 16;
    // The strip of a coordinate, by a monotone map: where two ranges
    // overlap, so do their ranges of strips.
    static int strip_of(double v, double low, double size) { return slot_at((v - low) / size, kStrips); }

    double mLeft;
    double mBottom;
    double mWidth;
    double mHeight;
    std::uint32_t mEvery;
    // The edges reaching any of the column (row) strips low to high, at
    // [low][high].
    std::uint32_t mColumns[kStrips][kStrips] = {};
    std::uint32_t mRows[kStrips][kStrips] = {};
};

}  // namespace polycover
