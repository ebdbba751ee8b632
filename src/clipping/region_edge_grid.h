#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "clipping/boundary_edge.h"
#include "clipping/row_limits.h"
#include "geometry/point.h"
#include "geometry/polygon_contact.h"
#include "geometry/segment.h"
#include "problem/region.h"

namespace polycover {

// A uniform grid over a region's box that lists, for each bucket, the
// boundary edges that come within the contact tolerance of it, so that a
// cell meets only the edges near it and its cost does not grow with the
// region's vertex count. A bucket no edge comes near lies wholly inside or
// wholly outside the region, which the grid records. Immutable once built,
// so one grid may serve several threads.
class RegionEdgeGrid {
public:
    // The most rows and columns a grid has.
    static constexpr int kMaxSide = 256;

    explicit RegionEdgeGrid(const Region& region);

    enum class Zone : unsigned char { inside, outside, boundary };

    // Inside (outside) when every bucket a convex polygon, widened by the
    // contact tolerance, meets is clear of edges and inside (outside) the
    // region.
    Zone zone_of(const Polygon& convex) const { return zone_of(convex, bounding_box(convex)); }
    // The same, with the polygon's bounding box at hand.
    Zone zone_of(const Polygon& convex, const BoundingBox& box) const;

    // Calls visit(edge index) for every edge listed in a bucket the convex
    // polygon, widened by the contact tolerance, meets; an edge spanning
    // several buckets is visited once per bucket. The buckets are those of
    // each row that the polygon's part in the row's band spans, so that a
    // long cell slanting across the grid meets only the buckets along it.
    template <class Visit>
    void for_each_edge_near(const Polygon& convex, Visit visit) const {
        for_each_edge_near(convex, bounding_box(convex), visit);
    }
    template <class Visit>
    void for_each_edge_near(const Polygon& convex, const BoundingBox& box, Visit visit) const {
        for_each_bucket(convex, box, [&](int bucket) {
            for (int k = bucket_start_[bucket]; k < bucket_start_[bucket + 1]; ++k) visit(bucket_edges_[k]);
            return true;
        });
    }

    // True when p lies in the region farther than the contact tolerance from
    // every edge; false when it does not (it may be in the region then).
    // Inline for the buckets that answer it alone: the penalty asks it for
    // every site in every evaluation, and most sites lie in such buckets.
    bool well_inside(Point p) const {
        const int bucket = row_of(p.y) * columns_ + column_of(p.x);
        return clear_inner_inside_[bucket] != 0 || well_inside_elsewhere(p, bucket);
    }

    // The boundary path a point lies beyond, by Point::is_in_polygon, in
    // the paths of Region: -1 for a point in the region; for one part, 0 for
    // the border when p is outside it, h + 1 for the first hole h containing
    // it; for several, the first path in path order that one of the parts
    // the row meets has p beyond (0 when the row meets none). From the edges
    // of p's row only.
    int crossed_path(Point p) const;

    // nearest_edge_point over the edges of one path (numbered as by
    // crossed_path), or of every path for kEveryPath, with its tie rule (the
    // edge first in path order): buckets are searched in rings round p's
    // until no edge beyond them can be as near.
    static constexpr int kEveryPath = -1;
    EdgePoint nearest_on_path(Point p, int path) const;

    // Of the edges listed in p's bucket and the eight round it, the last in
    // path order whose line passes through p (are_points_collinear), with the
    // ends in path order; nothing when none does. The lists of the nine
    // buckets are merged once, so a query reads one list.
    std::optional<DirectedEdge> edge_through(Point p) const;

    const std::vector<BoundaryEdge>& edges() const { return edges_; }
    // The region's box, which the grid covers.
    const BoundingBox& box() const { return box_; }

private:
    struct Range {
        int column0;
        int column1;
        int row0;
        int row1;
    };
    int column_of(double x) const { return slot_at((x - box_.left) / width_, columns_); }
    int row_of(double y) const { return row_limits_.row_of(y); }
    // Inline: every cell's zone asks it.
    Range buckets_of(const BoundingBox& box, double margin) const {
        return {column_of(box.left - margin), column_of(box.right + margin), row_of(box.bottom - margin),
                row_of(box.top + margin)};
    }
    // The buckets of the segment pq's box, widened by the tolerance.
    Range segment_range(Point p, Point q) const {
        return {column_of(std::min(p.x, q.x) - kContactTolerance), column_of(std::max(p.x, q.x) + kContactTolerance),
                row_of(std::min(p.y, q.y) - kContactTolerance), row_of(std::max(p.y, q.y) + kContactTolerance)};
    }
    // Calls visit(bucket) for the buckets the segment pq, widened by the
    // tolerance, meets; false from visit stops.
    template <class Visit>
    void for_each_bucket_along(Point p, Point q, Visit visit) const {
        const Range range = segment_range(p, q);
        RowSpans spans;
        clear_spans(range, spans);
        row_limits_.add_segment(p, q, range.row0, range.row1, spans.left, spans.right);
        visit_spans(range, spans, visit);
    }
    template <class Visit>
    void for_each_bucket(const Polygon& convex, const BoundingBox& box, Visit visit) const {
        const Range range = buckets_of(box, kContactTolerance);
        RowSpans spans;
        row_spans(convex, range, spans);
        visit_spans(range, spans, visit);
    }
    // For each row of the range, the x-extent of the polygon's part in the
    // row's band (widened by the tolerance; the outer rows reach on for
    // ever), from one pass over the polygon's edges.
    struct RowSpans {
        double left[kMaxSide];
        double right[kMaxSide];
    };
    void row_spans(const Polygon& convex, const Range& range, RowSpans& spans) const;
    void clear_spans(const Range& range, RowSpans& spans) const;
    // Calls visit(bucket) for the buckets of each row's span, widened by the
    // tolerance; false from visit stops.
    template <class Visit>
    void visit_spans(const Range& range, const RowSpans& spans, Visit visit) const {
        for (int row = range.row0; row <= range.row1; ++row) {
            const int k = row - range.row0;
            if (spans.left[k] > spans.right[k]) continue;
            const int column0 = column_of(spans.left[k] - kContactTolerance);
            const int column1 = column_of(spans.right[k] + kContactTolerance);
            for (int column = column0; column <= column1; ++column) {
                if (!visit(row * columns_ + column)) return;
            }
        }
    }
    // Region containment of a point that lies on no edge: the crossings of a
    // ray towards +x with the edges of the point's row only, which are all
    // the edges that can cross it.
    bool contains_by_row(Point p) const;
    void index_crossing_rows();
    // well_inside for a point that row_of and column_of put in `bucket`,
    // which is not one of clear_inner_inside_.
    bool well_inside_elsewhere(Point p, int bucket) const;
    void compute_clearance();
    // Whether no bucket of the range lists an edge, from the clearance of its
    // middle bucket (false does not say the opposite). Inline, as
    // buckets_of.
    bool clear(const Range& range) const {
        const int middle_row = (range.row0 + range.row1) / 2;
        const int middle_column = (range.column0 + range.column1) / 2;
        return clearance_[middle_row * columns_ + middle_column] >
               std::max(range.row1 - middle_row, range.column1 - middle_column);
    }
    int middle_of(const Range& range) const {
        return (range.row0 + range.row1) / 2 * columns_ + (range.column0 + range.column1) / 2;
    }
    // The path p lies beyond (as crossed_path) when counts(e) says whether
    // the ray from p crosses edge e.
    template <class Counts>
    int path_beyond(Point p, Counts counts) const;
    // Edge e as its path runs it, start first.
    DirectedEdge path_edge(int e) const;
    // True when edge e comes after edge f in path order.
    bool later_in_paths(int e, int f) const;
    // A lower bound on the distance from p to the part of the region's box
    // outside the buckets of columns column0..column1, rows row0..row1.
    double distance_beyond(Point p, const Range& range) const;
    void index_near_edges();

    // Where edge k of edges_ comes from: edge `index` of path `path` (in the
    // paths of Region), run backwards when `reversed`.
    struct EdgeSource {
        int path;
        int index;
        bool reversed;
    };

    // Which part a path belongs to, and whether it is a hole.
    struct PathRole {
        int part;
        bool hole;
    };

    std::vector<BoundaryEdge> edges_;
    std::vector<EdgeSource> sources_;
    std::vector<PathRole> paths_;
    // Per part: the path of its border.
    std::vector<int> part_borders_;
    BoundingBox box_;
    int columns_ = 1;
    double width_ = 1;
    RowLimits row_limits_;
    std::vector<int> bucket_start_;
    std::vector<int> bucket_edges_;
    std::vector<Zone> zones_;
    // Per bucket: the Chebyshev distance, in buckets, to the nearest bucket
    // with edges, so that a clear square of buckets round it is known at once.
    std::vector<int> clearance_;
    // Rows for containment, finer than the grid's, each listing the edges
    // whose height range, widened by the crossing band, meets it: only those
    // can cross a ray from a point of the row, by either crossing rule, and a
    // point near a long boundary meets few of them.
    RowLimits crossing_rows_;
    std::vector<int> crossing_start_;
    std::vector<int> crossing_edges_;
    // Per bucket: clear of edges, with its points in some part, inside its
    // border and in none of its holes (path by path, not by the parity of
    // zones).
    std::vector<bool> inside_every_path_;
    // Per bucket: clear of edges, inside, and not in the outer rows and
    // columns. A point outside the box falls in an outer bucket (the indices
    // are clamped, and rounding moves them by less than a bucket), so a point
    // put in one of these lies in the box and well inside.
    std::vector<unsigned char> clear_inner_inside_;
    // The heights of all vertices, ascending.
    std::vector<double> vertex_heights_;
    // Per bucket: the edges listed in it and in the eight buckets round it,
    // each once, the last in path order first.
    std::vector<int> near_start_;
    std::vector<int> near_edges_;
};

}  // namespace polycover
