#include "clipping/region_edge_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "clipping/compressed_lists.h"
#include "geometry/convex_clip.h"

namespace polycover {

namespace {

// About two edges per bucket along the boundary, and buckets small against
// cells even for a square, so that only cells at the boundary look at edges.
constexpr int kMinSide = 32;
// The most rows containment lists edges by.
constexpr int kMaxCrossingRows = 4096;

int side_for(std::size_t edges) {
    const int side = static_cast<int>(std::ceil(2 * std::sqrt(static_cast<double>(edges))));
    return std::clamp(side, kMinSide, RegionEdgeGrid::kMaxSide);
}

}  // namespace

RegionEdgeGrid::RegionEdgeGrid(const Region& region) : mBox(region.box()) {
    const auto append_path = [&](const Polygon& path, int number) {
        const int n = static_cast<int>(path.size());
        const bool reversed = append_boundary_edges(path, number > 0, mEdges);
        for (int k = 0; k < n; ++k) mSources.push_back({number, reversed ? ((n - 2 - k) % n + n) % n : k, reversed});
    };
    append_path(region.border(), 0);
    for (std::size_t h = 0; h < region.holes().size(); ++h) append_path(region.holes()[h], static_cast<int>(h) + 1);
    for (const BoundaryEdge& edge : mEdges) mVertexHeights.push_back(edge.a.y);
    std::sort(mVertexHeights.begin(), mVertexHeights.end());
    mColumns = side_for(mEdges.size());
    mWidth = std::max((mBox.right - mBox.left) / mColumns, 1e-300);
    mRowLimits = {mBox.bottom, std::max((mBox.top - mBox.bottom) / mColumns, 1e-300), mColumns};
    compress(
        mColumns * mRowLimits.rows, mEdges.size(),
        [&](std::size_t e, auto add) {
            for_each_bucket_along(mEdges[e].a, mEdges[e].b, [&](int bucket) {
                add(bucket);
                return true;
            });
        },
        mBucketStart, mBucketEdges);
    index_crossing_rows();
    mZones.resize(static_cast<std::size_t>(mColumns * mRowLimits.rows));
    mInsideEveryPath.assign(mZones.size(), false);
    for (int row = 0; row < mRowLimits.rows; ++row) {
        for (int column = 0; column < mColumns; ++column) {
            const int bucket = row * mColumns + column;
            const Point centre(mBox.left + (column + 0.5) * mWidth, mBox.bottom + (row + 0.5) * mRowLimits.height);
            if (mBucketStart[bucket] != mBucketStart[bucket + 1]) {
                mZones[bucket] = Zone::boundary;
            } else {
                mZones[bucket] = contains_by_row(centre) ? Zone::inside : Zone::outside;
                mInsideEveryPath[bucket] =
                    path_beyond(centre, [&](int e) { return ray_crossing(mEdges[e], centre) != 0; }) < 0;
            }
        }
    }
    mClearInnerInside.assign(mZones.size(), 0);
    for (int row = 1; row + 1 < mRowLimits.rows; ++row) {
        for (int column = 1; column + 1 < mColumns; ++column) {
            const int bucket = row * mColumns + column;
            mClearInnerInside[bucket] = mZones[bucket] == Zone::inside ? 1 : 0;
        }
    }
    compute_clearance();
    index_near_edges();
}

// Two sweeps of the eight-neighbour transform give the exact Chebyshev
// distance.
void RegionEdgeGrid::compute_clearance() {
    const int far = mRowLimits.rows + mColumns;
    mClearance.assign(mZones.size(), far);
    for (std::size_t b = 0; b < mZones.size(); ++b) {
        if (mZones[b] == Zone::boundary) mClearance[b] = 0;
    }
    const auto relax = [&](int row, int column, int dr, int dc) {
        const int r = row + dr;
        const int c = column + dc;
        if (r < 0 || r >= mRowLimits.rows || c < 0 || c >= mColumns) return;
        int& here = mClearance[row * mColumns + column];
        here = std::min(here, mClearance[r * mColumns + c] + 1);
    };
    for (int row = 0; row < mRowLimits.rows; ++row) {
        for (int column = 0; column < mColumns; ++column) {
            relax(row, column, 0, -1);
            relax(row, column, -1, -1);
            relax(row, column, -1, 0);
            relax(row, column, -1, 1);
        }
    }
    for (int row = mRowLimits.rows - 1; row >= 0; --row) {
        for (int column = mColumns - 1; column >= 0; --column) {
            relax(row, column, 0, 1);
            relax(row, column, 1, 1);
            relax(row, column, 1, 0);
            relax(row, column, 1, -1);
        }
    }
}

void RegionEdgeGrid::clear_spans(const Range& range, RowSpans& spans) const {
    constexpr double kForever = std::numeric_limits<double>::infinity();
    for (int k = 0; k <= range.row1 - range.row0; ++k) {
        spans.left[k] = kForever;
        spans.right[k] = -kForever;
    }
}

void RegionEdgeGrid::row_spans(const Polygon& convex, const Range& range, RowSpans& spans) const {
    clear_spans(range, spans);
    for_each_edge(convex, [&](Point p, Point q) {
        mRowLimits.add_segment(p, q, range.row0, range.row1, spans.left, spans.right);
    });
}

RegionEdgeGrid::Zone RegionEdgeGrid::zone_of(const Polygon& convex, const BoundingBox& box) const {
    // Beyond the region's box (with the tolerance) lies only outside; the
    // clamped bucket indices would not say so.
    if (!(box.left > mBox.left - kContactTolerance && box.right < mBox.right + kContactTolerance &&
          box.bottom > mBox.bottom - kContactTolerance && box.top < mBox.top + kContactTolerance)) {
        return box.overlaps(mBox, kContactTolerance) ? Zone::boundary : Zone::outside;
    }
    // The buckets of the polygon's vertices are among those it meets: when
    // they disagree, or one has edges, so would the whole walk. A vertex's
    // bucket with edges, the commonest such case, is also the cheapest to
    // find; it lies in the box's buckets, which are then not all clear.
    const auto zone_at = [&](Point p) { return mZones[row_of(p.y) * mColumns + column_of(p.x)]; };
    if (!convex.empty() && zone_at(convex.front()) == Zone::boundary) return Zone::boundary;
    // Most cells lie in buckets of one zone with their whole box: then the
    // buckets the cell itself meets need not be found. Edge-free buckets next
    // to each other share their zone, so a clear square round the middle
    // bucket that holds the box says so at once.
    const Range range = buckets_of(box, kContactTolerance);
    if (clear(range)) return mZones[middle_of(range)];
    const Zone corner = zone_at(convex.front());
    for (const Point& p : convex) {
        if (zone_at(p) != corner) return Zone::boundary;
    }
    bool uniform = true;
    for (int row = range.row0; row <= range.row1 && uniform; ++row) {
        for (int column = range.column0; column <= range.column1 && uniform; ++column) {
            uniform = mZones[row * mColumns + column] == corner;
        }
    }
    if (uniform) return corner;
    Zone zone = Zone::boundary;
    bool first = true;
    for_each_bucket(convex, box, [&](int bucket) {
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

// About one row per edge, but not so many that the edges' lists, which grow
// with the rows their heights span, hold more than a few entries per edge;
// never fewer rows than the grid's.
void RegionEdgeGrid::index_crossing_rows() {
    const double height = mBox.top - mBox.bottom;
    double rise = 0;
    for (const BoundaryEdge& edge : mEdges) rise += std::fabs(edge.b.y - edge.a.y);
    const double edges = static_cast<double>(mEdges.size());
    const double rows = std::min({edges, rise > 0 ? 2 * edges * height / rise : edges, double{kMaxCrossingRows}});
    mCrossingRows.rows = std::max(mRowLimits.rows, static_cast<int>(rows));
    mCrossingRows.bottom = mBox.bottom;
    mCrossingRows.height = std::max(height / mCrossingRows.rows, 1e-300);
    compress(
        mCrossingRows.rows, mEdges.size(),
        [&](std::size_t e, auto add) {
            // Wide enough for both crossing rules: the exact one of contains
            // and the banded one of crossed_path.
            const auto [low, high] = std::minmax(mEdges[e].a.y, mEdges[e].b.y);
            for (int row = mCrossingRows.row_of(low - kCrossingBand); row <= mCrossingRows.row_of(high + kCrossingBand);
                 ++row) {
                add(row);
            }
        },
        mCrossingStart, mCrossingEdges);
}

// An edge crosses the ray only when p's height lies in the edge's, and
// row_of keeps the order of heights, so p's crossing row lists every edge
// that crosses it.
bool RegionEdgeGrid::contains_by_row(Point p) const {
    const int row = mCrossingRows.row_of(p.y);
    int w = 0;
    for (int k = mCrossingStart[row]; k < mCrossingStart[row + 1]; ++k) w += ray_crossing(mEdges[mCrossingEdges[k]], p);
    return (w & 1) != 0;
}

// The bucket's edges are all that come within the tolerance of p.
bool RegionEdgeGrid::well_inside_elsewhere(Point p, int bucket) const {
    if (!(p.y >= mBox.bottom && p.y <= mBox.top && p.x >= mBox.left && p.x <= mBox.right)) return false;
    if (mZones[bucket] != Zone::boundary) return mZones[bucket] == Zone::inside;
    for (int k = mBucketStart[bucket]; k < mBucketStart[bucket + 1]; ++k) {
        const BoundaryEdge& edge = mEdges[mBucketEdges[k]];
        // The doubled area bounds the distance to the edge's line.
        const double side = orientation(edge.a, edge.b, p);
        const Point d = edge.b - edge.a;
        if (side * side > kContactTolerance * kContactTolerance * d.dot(d)) continue;
        if (distance_to_segment(edge.a, edge.b, p) <= kContactTolerance) return false;
    }
    return contains_by_row(p);
}

DirectedEdge RegionEdgeGrid::path_edge(int e) const {
    const BoundaryEdge& edge = mEdges[e];
    return mSources[e].reversed ? DirectedEdge{edge.b, edge.a} : DirectedEdge{edge.a, edge.b};
}

bool RegionEdgeGrid::later_in_paths(int e, int f) const {
    const EdgeSource& s = mSources[e];
    const EdgeSource& t = mSources[f];
    return s.path != t.path ? s.path > t.path : s.index > t.index;
}

// The edges of a row come in path order, so each path's crossings are
// counted in one run of the list; a path with no edge in the row has none.
template <class Counts>
int RegionEdgeGrid::path_beyond(Point p, Counts counts) const {
    const int row = mCrossingRows.row_of(p.y);
    int path = 0;
    int crossings = 0;
    const auto beyond = [&] { return path == 0 ? crossings % 2 == 0 : crossings % 2 == 1; };
    for (int k = mCrossingStart[row]; k < mCrossingStart[row + 1]; ++k) {
        const int e = mCrossingEdges[k];
        if (mSources[e].path != path) {
            if (beyond()) return path;
            path = mSources[e].path;
            crossings = 0;
        }
        if (counts(e)) ++crossings;
    }
    return beyond() ? path : -1;
}

int RegionEdgeGrid::crossed_path(Point p) const {
    // No edge counts a ray from a point with a NaN coordinate.
    if (std::isnan(p.x) || std::isnan(p.y)) return 0;
    // In a bucket clear of edges the banded rule agrees with the exact one
    // unless p is level with a vertex, up to the band: then the zone tells.
    const bool in_box = p.y >= mBox.bottom && p.y <= mBox.top && p.x >= mBox.left && p.x <= mBox.right;
    if (in_box && mInsideEveryPath[row_of(p.y) * mColumns + column_of(p.x)]) {
        const auto level = std::lower_bound(mVertexHeights.begin(), mVertexHeights.end(), p.y - 2 * kCrossingBand);
        if (level == mVertexHeights.end() || *level > p.y + 2 * kCrossingBand) return -1;
    }
    return path_beyond(p, [&](int e) {
        const auto [start, end] = path_edge(e);
        return ray_counts_edge(p, start, end);
    });
}

double RegionEdgeGrid::distance_beyond(Point p, const Range& range) const {
    const double x0 = mBox.left + range.column0 * mWidth;
    const double x1 = mBox.left + (range.column1 + 1) * mWidth;
    const double y0 = mBox.bottom + range.row0 * mRowLimits.height;
    const double y1 = mBox.bottom + (range.row1 + 1) * mRowLimits.height;
    const auto to_box = [&](double left, double right, double bottom, double top) {
        const double dx = std::max({left - p.x, 0.0, p.x - right});
        const double dy = std::max({bottom - p.y, 0.0, p.y - top});
        return std::hypot(dx, dy);
    };
    double bound = std::numeric_limits<double>::infinity();
    if (range.column0 > 0) bound = std::min(bound, to_box(mBox.left, x0, mBox.bottom, mBox.top));
    if (range.column1 < mColumns - 1) bound = std::min(bound, to_box(x1, mBox.right, mBox.bottom, mBox.top));
    if (range.row0 > 0) bound = std::min(bound, to_box(mBox.left, mBox.right, mBox.bottom, y0));
    if (range.row1 < mRowLimits.rows - 1) bound = std::min(bound, to_box(mBox.left, mBox.right, y1, mBox.top));
    return bound;
}

// Every edge is listed in all buckets it passes within the tolerance of, so
// one not met yet lies beyond the rings searched, by a margin that outweighs
// the rounding of the rings' limits.
EdgePoint RegionEdgeGrid::nearest_on_path(Point p, int path) const {
    EdgePoint nearest;
    nearest.point = p;
    // Such a point is at no finite distance from any edge.
    if (std::isnan(p.x) || std::isnan(p.y)) return nearest;
    int nearest_index = -1;
    const int row = row_of(p.y);
    const int column = column_of(p.x);
    const auto visit = [&](int bucket) {
        for (int k = mBucketStart[bucket]; k < mBucketStart[bucket + 1]; ++k) {
            const int e = mBucketEdges[k];
            if (mSources[e].path != path) continue;
            const auto [start, end] = path_edge(e);
            const Point q = nearest_point_on_segment(start, end, p);
            const double d = q.distance(p);
            if (d < nearest.distance || (d == nearest.distance && mSources[e].index < nearest_index)) {
                nearest = {d, q, start, end};
                nearest_index = mSources[e].index;
            }
        }
    };
    for (int ring = 0;; ++ring) {
        const Range range{std::max(column - ring, 0), std::min(column + ring, mColumns - 1), std::max(row - ring, 0),
                          std::min(row + ring, mRowLimits.rows - 1)};
        for (int r = range.row0; r <= range.row1; ++r) {
            if (r == row - ring || r == row + ring) {
                for (int c = range.column0; c <= range.column1; ++c) visit(r * mColumns + c);
                continue;
            }
            if (column - ring >= 0) visit(r * mColumns + column - ring);
            if (ring > 0 && column + ring < mColumns) visit(r * mColumns + column + ring);
        }
        const bool every_bucket =
            range.column0 == 0 && range.row0 == 0 && range.column1 == mColumns - 1 && range.row1 == mRowLimits.rows - 1;
        if (every_bucket || !(distance_beyond(p, range) <= nearest.distance)) return nearest;
    }
}

// Sorted latest first, a bucket's list answers edge_through with its first
// edge whose line passes through the point, the same edge the scan of the
// nine buckets keeps.
void RegionEdgeGrid::index_near_edges() {
    mNearStart.assign(static_cast<std::size_t>(mColumns * mRowLimits.rows) + 1, 0);
    mNearEdges.clear();
    std::vector<int> near;
    for (int row = 0; row < mRowLimits.rows; ++row) {
        for (int column = 0; column < mColumns; ++column) {
            near.clear();
            for (int r = std::max(row - 1, 0); r <= std::min(row + 1, mRowLimits.rows - 1); ++r) {
                for (int c = std::max(column - 1, 0); c <= std::min(column + 1, mColumns - 1); ++c) {
                    const int bucket = r * mColumns + c;
                    near.insert(near.end(), mBucketEdges.begin() + mBucketStart[bucket],
                                mBucketEdges.begin() + mBucketStart[bucket + 1]);
                }
            }
            std::sort(near.begin(), near.end(), [&](int e, int f) { return later_in_paths(e, f); });
            near.erase(std::unique(near.begin(), near.end()), near.end());
            mNearEdges.insert(mNearEdges.end(), near.begin(), near.end());
            mNearStart[row * mColumns + column + 1] = static_cast<int>(mNearEdges.size());
        }
    }
}

std::optional<DirectedEdge> RegionEdgeGrid::edge_through(Point p) const {
    if (std::isnan(p.x) || std::isnan(p.y)) return std::nullopt;
    const int bucket = row_of(p.y) * mColumns + column_of(p.x);
    // The test is symmetric in the edge's ends (swapping them negates the
    // cross product exactly), so the ends are put in path order for the edge
    // found only.
    for (int k = mNearStart[bucket]; k < mNearStart[bucket + 1]; ++k) {
        const BoundaryEdge& edge = mEdges[mNearEdges[k]];
        if (are_points_collinear(p, edge.a, edge.b)) return path_edge(mNearEdges[k]);
    }
    return std::nullopt;
}

}  // namespace polycover
