#include "clipping/edge_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "clipping/compressed_lists.h"

namespace polycover {

void EdgeRows::assign(const std::vector<BoundaryEdge>& edges) {
    mEdges = edges;
    mBoxes.resize(mEdges.size());
    mBox = BoundingBox();
    for (std::size_t e = 0; e < mEdges.size(); ++e) {
        mBoxes[e] = BoundingBox();
        mBoxes[e].add(mEdges[e].a);
        mBoxes[e].add(mEdges[e].b);
        mBox.add(mEdges[e].a);
    }
    // A piece of a few straight sides is searched fastest as one band.
    // Otherwise about twice as many bands as edges along a side of a square
    // piece: the bands must be fine enough to tell the boundary of a cell
    // from its inside.
    const int rows = mEdges.size() <= kFewListed
                         ? 1
                         : std::clamp(static_cast<int>(2 * std::sqrt(static_cast<double>(mEdges.size()))), 1, 256);
    mRowLimits = {mBox.bottom, mEdges.empty() ? 1 : std::max((mBox.top - mBox.bottom) / rows, 1e-300), rows};
    compress(
        rows, mEdges.size(),
        [&](std::size_t e, auto add) {
            for (int row = row_of(mBoxes[e].bottom); row <= row_of(mBoxes[e].top); ++row) add(row);
        },
        mStart, mItems);
    mSortedItems = mItems;
    mSortedLeft.resize(mItems.size());
    mRowWidth.assign(static_cast<std::size_t>(rows), 0);
    for (int row = 0; row < rows; ++row) {
        const auto begin = mSortedItems.begin() + mStart[row];
        const auto end = mSortedItems.begin() + mStart[row + 1];
        std::stable_sort(begin, end, [&](int e, int f) { return mBoxes[e].left < mBoxes[f].left; });
        for (auto it = begin; it != end; ++it) {
            const BoundingBox& box = mBoxes[*it];
            mSortedLeft[static_cast<std::size_t>(it - mSortedItems.begin())] = box.left;
            mRowWidth[row] = std::max(mRowWidth[row], box.right - box.left);
        }
    }
}

void EdgeRows::band_spans(const Polygon& convex, int first, int last, Scratch& scratch, bool sides_apart) const {
    constexpr double forever = std::numeric_limits<double>::infinity();
    const std::size_t bands = static_cast<std::size_t>(last - first + 1);
    scratch.left.assign(bands, forever);
    scratch.right.assign(bands, -forever);
    if (sides_apart) {
        scratch.rising_left.assign(bands, forever);
        scratch.rising_right.assign(bands, -forever);
    }
    for_each_edge(convex, [&](Point p, Point q) {
        const bool rising = sides_apart && q.y > p.y;
        mRowLimits.add_segment(p, q, first, last, (rising ? scratch.rising_left : scratch.left).data(),
                               (rising ? scratch.rising_right : scratch.right).data());
    });
}

int EdgeRows::winding(Point p) const {
    // No edge's heights reach beyond the box's: no edge crosses a ray above
    // or below it.
    if (mEdges.empty() || !(p.y >= mBox.bottom && p.y <= mBox.top)) return 0;
    const int row = row_of(p.y);
    int w = 0;
    for (int k = mStart[row]; k < mStart[row + 1]; ++k) w += ray_crossing(mEdges[mItems[k]], p);
    return w;
}

}  // namespace polycover
