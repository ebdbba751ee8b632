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
    // About as many bands as edges along a side of a square piece.
    mRows = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(mEdges.size()))), 1, 256);
    mHeight = mEdges.empty() ? 1 : std::max((mBox.top - mBox.bottom) / mRows, 1e-300);
    compress(
        mRows, mEdges.size(),
        [&](std::size_t e, auto add) {
            for (int row = row_of(mBoxes[e].bottom); row <= row_of(mBoxes[e].top); ++row) add(row);
        },
        mStart, mItems);
}

void EdgeRows::band_spans(const Polygon& convex, int first, int last, Scratch& scratch) const {
    constexpr double forever = std::numeric_limits<double>::infinity();
    const std::size_t bands = static_cast<std::size_t>(last - first + 1);
    scratch.left.assign(bands, forever);
    scratch.right.assign(bands, -forever);
    const auto low_of = [&](int row) { return row == 0 ? -forever : mBox.bottom + row * mHeight - kContactTolerance; };
    const auto high_of = [&](int row) {
        return row == mRows - 1 ? forever : mBox.bottom + (row + 1) * mHeight + kContactTolerance;
    };
    const std::size_t n = convex.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point p = convex[i];
        const Point q = convex[(i + 1) % n];
        const double bottom = std::min(p.y, q.y);
        const double top = std::max(p.y, q.y);
        // Interpolated abscissae are off by a few units in the last place of
        // the ends' abscissae.
        const double rounding = 1e-14 * std::max(std::fabs(p.x), std::fabs(q.x));
        const auto add = [&](int row, double x) {
            const std::size_t k = static_cast<std::size_t>(row - first);
            scratch.left[k] = std::min(scratch.left[k], x - rounding);
            scratch.right[k] = std::max(scratch.right[k], x + rounding);
        };
        const int row0 = std::max(first, row_of(bottom - kContactTolerance));
        const int row1 = std::min(last, row_of(top + kContactTolerance));
        const bool flat = p.y == q.y;
        const double slope = flat ? 0.0 : (q.x - p.x) / (q.y - p.y);
        for (int row = row0; row <= row1; ++row) {
            // The edge's part in the band runs between the heights y0 and y1.
            const double y0 = std::max(bottom, low_of(row));
            const double y1 = std::min(top, high_of(row));
            if (y0 > y1) continue;
            add(row, flat ? p.x : p.x + (y0 - p.y) * slope);
            add(row, flat ? q.x : p.x + (y1 - p.y) * slope);
        }
    }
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
