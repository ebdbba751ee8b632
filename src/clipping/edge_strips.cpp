#include "clipping/edge_strips.h"

#include <algorithm>

namespace polycover {

namespace {

// A strip no narrower than this, so that a point-like region still divides.
constexpr double kLeastStrip = 1e-300;

}  // namespace

// The overlap test passes exactly when b.left <= box.right + tolerance and
// box.left <= b.right + tolerance (and so for the heights), both sums
// rounded: so an edge is listed from its low side to its high side plus the
// tolerance, and a box is looked up the same way. Ranges that overlap then
// share a strip, to the bit.
EdgeStrips::EdgeStrips(const std::vector<BoundingBox>& edge_boxes, const BoundingBox& region_box)
    : mLeft(region_box.left),
      mBottom(region_box.bottom),
      mWidth(std::max((region_box.right - region_box.left) / kStrips, kLeastStrip)),
      mHeight(std::max((region_box.top - region_box.bottom) / kStrips, kLeastStrip)),
      mEvery(first_edges_mask(edge_boxes.size())) {
    std::uint32_t columns[kStrips] = {};
    std::uint32_t rows[kStrips] = {};
    for (std::size_t e = 0; e < edge_boxes.size() && e < kMaxEdges; ++e) {
        const BoundingBox& b = edge_boxes[e];
        const std::uint32_t bit = std::uint32_t{1} << e;
        const int right = strip_of(b.right + kContactTolerance, mLeft, mWidth);
        for (int k = strip_of(b.left, mLeft, mWidth); k <= right; ++k) columns[k] |= bit;
        const int top = strip_of(b.top + kContactTolerance, mBottom, mHeight);
        for (int k = strip_of(b.bottom, mBottom, mHeight); k <= top; ++k) rows[k] |= bit;
    }
    for (int low = 0; low < kStrips; ++low) {
        std::uint32_t column_mask = 0;
        std::uint32_t row_mask = 0;
        for (int high = low; high < kStrips; ++high) {
            column_mask |= columns[high];
            row_mask |= rows[high];
            mColumns[low][high] = column_mask;
            mRows[low][high] = row_mask;
        }
    }
}

}  // namespace polycover
