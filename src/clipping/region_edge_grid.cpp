#include "clipping/region_edge_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace polycover {

namespace {

// About two edges per bucket along the boundary, and buckets small against
// cells even for a square, so that only cells at the boundary look at edges.
constexpr int kMinSide = 32;

int side_for(std::size_t edges) {
    const int side = static_cast<int>(std::ceil(2 * std::sqrt(static_cast<double>(edges))));
    return std::clamp(side, kMinSide, RegionEdgeGrid::kMaxSide);
}

// The crossing count of winding_number, edge by edge: the sum over edges
// that can meet the ray equals the one over every edge.
int crossing(const BoundaryEdge& edge, Point p) {
    const Point a = edge.a;
    const Point b = edge.b;
    if (a.y <= p.y) return b.y > p.y && orientation(a, b, p) > 0 ? 1 : 0;
    return b.y <= p.y && orientation(a, b, p) < 0 ? -1 : 0;
}

// Compressed lists: start[k] .. start[k + 1] index `items` for list k.
template <class ListsOf>
void compress(int lists, std::size_t edges, ListsOf lists_of, std::vector<int>& start, std::vector<int>& items) {
    start.assign(static_cast<std::size_t>(lists) + 1, 0);
    for (std::size_t e = 0; e < edges; ++e) lists_of(e, [&](int list) { ++start[list + 1]; });
    for (int k = 0; k < lists; ++k) start[k + 1] += start[k];
    items.resize(static_cast<std::size_t>(start[lists]));
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (std::size_t e = 0; e < edges; ++e) lists_of(e, [&](int list) { items[fill[list]++] = static_cast<int>(e); });
}

}  // namespace

RegionEdgeGrid::RegionEdgeGrid(const Region& region) : mBox(region.box()) {
    append_boundary_edges(region.border(), false, mEdges);
    for (const Polygon& hole : region.holes()) append_boundary_edges(hole, true, mEdges);
    mColumns = mRows = side_for(mEdges.size());
    mWidth = std::max((mBox.right - mBox.left) / mColumns, 1e-300);
    mHeight = std::max((mBox.top - mBox.bottom) / mRows, 1e-300);
    const auto edge_box = [&](std::size_t e) {
        BoundingBox box;
        box.add(mEdges[e].a);
        box.add(mEdges[e].b);
        return box;
    };
    compress(
        mColumns * mRows, mEdges.size(),
        [&](std::size_t e, auto add) {
            const Range range = buckets_of(edge_box(e), kContactTolerance);
            for (int row = range.row0; row <= range.row1; ++row) {
                for (int column = range.column0; column <= range.column1; ++column) add(row * mColumns + column);
            }
        },
        mBucketStart, mBucketEdges);
    compress(
        mRows, mEdges.size(),
        [&](std::size_t e, auto add) {
            const BoundingBox box = edge_box(e);
            for (int row = row_of(box.bottom); row <= row_of(box.top); ++row) add(row);
        },
        mRowStart, mRowEdges);
    for (BoundaryEdge& edge : mEdges) {
        for_each_edge_near(Polygon{edge.a},
                           [&](int other) { edge.pinched = edge.pinched || pinches(edge, mEdges[other]); });
    }
    mZones.resize(static_cast<std::size_t>(mColumns * mRows));
    for (int row = 0; row < mRows; ++row) {
        for (int column = 0; column < mColumns; ++column) {
            const int bucket = row * mColumns + column;
            const Point centre(mBox.left + (column + 0.5) * mWidth, mBox.bottom + (row + 0.5) * mHeight);
            if (mBucketStart[bucket] != mBucketStart[bucket + 1]) {
                mZones[bucket] = Zone::boundary;
            } else {
                mZones[bucket] = odd_crossings(centre) ? Zone::inside : Zone::outside;
            }
        }
    }
}

int RegionEdgeGrid::column_of(double x) const {
    const double t = std::floor((x - mBox.left) / mWidth);
    return t < 0 ? 0 : (t >= mColumns ? mColumns - 1 : static_cast<int>(t));
}

int RegionEdgeGrid::row_of(double y) const {
    const double t = std::floor((y - mBox.bottom) / mHeight);
    return t < 0 ? 0 : (t >= mRows ? mRows - 1 : static_cast<int>(t));
}

RegionEdgeGrid::Range RegionEdgeGrid::buckets_of(const BoundingBox& box, double margin) const {
    return {column_of(box.left - margin), column_of(box.right + margin), row_of(box.bottom - margin),
            row_of(box.top + margin)};
}

void RegionEdgeGrid::row_spans(const Polygon& convex, const Range& range, RowSpans& spans) const {
    constexpr double kForever = std::numeric_limits<double>::infinity();
    for (int k = 0; k <= range.row1 - range.row0; ++k) {
        spans.left[k] = kForever;
        spans.right[k] = -kForever;
    }
    const auto band_low = [&](int row) {
        return row == 0 ? -kForever : mBox.bottom + row * mHeight - kContactTolerance;
    };
    const auto band_high = [&](int row) {
        return row == mRows - 1 ? kForever : mBox.bottom + (row + 1) * mHeight + kContactTolerance;
    };
    const auto add = [&](int row, double x) {
        const int k = row - range.row0;
        spans.left[k] = std::min(spans.left[k], x);
        spans.right[k] = std::max(spans.right[k], x);
    };
    for_each_edge(convex, [&](Point p, Point q) {
        // The edge's part in each band it passes runs between its ends and
        // its crossings of the band's limits; every such point is added.
        const int first = std::max(range.row0, row_of(std::min(p.y, q.y) - kContactTolerance));
        const int last = std::min(range.row1, row_of(std::max(p.y, q.y) + kContactTolerance));
        for (int row = first; row <= last; ++row) {
            const double low = band_low(row);
            const double high = band_high(row);
            if (p.y >= low && p.y <= high) add(row, p.x);
            if (q.y >= low && q.y <= high) add(row, q.x);
            for (const double y : {low, high}) {
                if ((p.y < y) != (q.y < y) && std::isfinite(y)) {
                    add(row, p.x + (y - p.y) / (q.y - p.y) * (q.x - p.x));
                }
            }
        }
    });
}

RegionEdgeGrid::Zone RegionEdgeGrid::zone_of(const Polygon& convex) const {
    const BoundingBox box = bounding_box(convex);
    // Beyond the region's box (with the tolerance) lies only outside; the
    // clamped bucket indices would not say so.
    if (!(box.left > mBox.left - kContactTolerance && box.right < mBox.right + kContactTolerance &&
          box.bottom > mBox.bottom - kContactTolerance && box.top < mBox.top + kContactTolerance)) {
        return box.overlaps(mBox, kContactTolerance) ? Zone::boundary : Zone::outside;
    }
    // Most cells lie in buckets of one zone with their whole box: then the
    // buckets the cell itself meets need not be found.
    const Range range = buckets_of(box, kContactTolerance);
    const Zone corner = mZones[range.row0 * mColumns + range.column0];
    bool uniform = corner != Zone::boundary;
    for (int row = range.row0; row <= range.row1 && uniform; ++row) {
        for (int column = range.column0; column <= range.column1 && uniform; ++column) {
            uniform = mZones[row * mColumns + column] == corner;
        }
    }
    if (uniform) return corner;
    Zone zone = Zone::boundary;
    bool first = true;
    for_each_bucket(convex, [&](int bucket) {
        if (first) {
            zone = mZones[bucket];
            first = false;
        } else if (mZones[bucket] != zone) {
            zone = Zone::boundary;
        }
        return zone != Zone::boundary;
    });
    return zone;
}

// Every edge that meets the ray from p spans p's height, so it is listed in
// p's row.
bool RegionEdgeGrid::odd_crossings(Point p) const {
    const int row = row_of(p.y);
    int w = 0;
    for (int k = mRowStart[row]; k < mRowStart[row + 1]; ++k) w += crossing(mEdges[mRowEdges[k]], p);
    return (w & 1) != 0;
}

// The bucket's edges are all that come within the tolerance of p.
bool RegionEdgeGrid::well_inside(Point p) const {
    if (!(p.y >= mBox.bottom && p.y <= mBox.top && p.x >= mBox.left && p.x <= mBox.right)) return false;
    const int bucket = row_of(p.y) * mColumns + column_of(p.x);
    if (mZones[bucket] != Zone::boundary) return mZones[bucket] == Zone::inside;
    for (int k = mBucketStart[bucket]; k < mBucketStart[bucket + 1]; ++k) {
        const BoundaryEdge& edge = mEdges[mBucketEdges[k]];
        // The doubled area bounds the distance to the edge's line.
        const double side = orientation(edge.a, edge.b, p);
        const Point d = edge.b - edge.a;
        if (side * side > kContactTolerance * kContactTolerance * d.dot(d)) continue;
        if (distance_to_segment(edge.a, edge.b, p) <= kContactTolerance) return false;
    }
    return contains(p);
}

// Holes lie inside the border and apart from each other, so a point is in the
// region exactly when an odd number of paths wind round it.
bool RegionEdgeGrid::contains(Point p) const {
    if (!(p.y >= mBox.bottom && p.y <= mBox.top && p.x >= mBox.left && p.x <= mBox.right)) return false;
    const Zone zone = mZones[row_of(p.y) * mColumns + column_of(p.x)];
    if (zone != Zone::boundary) return zone == Zone::inside;
    return odd_crossings(p);
}

}  // namespace polycover
