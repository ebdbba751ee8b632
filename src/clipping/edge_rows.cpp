#include "clipping/edge_rows.h"

#include <cmath>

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

int EdgeRows::row_of(double y) const {
    const double t = std::floor((y - mBox.bottom) / mHeight);
    return t < 0 ? 0 : (t >= mRows ? mRows - 1 : static_cast<int>(t));
}

int EdgeRows::winding(Point p) const {
    if (mEdges.empty() || std::isnan(p.y)) return 0;
    const int row = row_of(p.y);
    int w = 0;
    for (int k = mStart[row]; k < mStart[row + 1]; ++k) w += ray_crossing(mEdges[mItems[k]], p);
    return w;
}

}  // namespace polycover
