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

RegionEdgeGrid::RegionEdgeGrid(const Region& region) : box_(region.box()) {
    region.for_each_ring([&](const Polygon& path, bool hole) {
        const int number = static_cast<int>(paths_.size());
        if (!hole) part_borders_.push_back(number);
        paths_.push_back({static_cast<int>(part_borders_.size()) - 1, hole});
        const int n = static_cast<int>(path.size());
        const bool reversed = append_boundary_edges(path, hole, edges_);
        for (int k = 0; k < n; ++k) sources_.push_back({number, reversed ? ((n - 2 - k) % n + n) % n : k, reversed});
    });
    for (const BoundaryEdge& edge : edges_) vertex_heights_.push_back(edge.a.y);
    std::sort(vertex_heights_.begin(), vertex_heights_.end());
    columns_ = side_for(edges_.size());
    width_ = std::max((box_.right - box_.left) / columns_, 1e-300);
    row_limits_ = {box_.bottom, std::max((box_.top - box_.bottom) / columns_, 1e-300), columns_};
    compress(
        columns_ * row_limits_.rows, edges_.size(),
        [&](std::size_t e, auto add) {
            for_each_bucket_along(edges_[e].a, edges_[e].b, [&](int bucket) {
                add(bucket);
                return true;
            });
        },
        bucket_start_, bucket_edges_);
    index_crossing_rows();
    zones_.resize(static_cast<std::size_t>(columns_ * row_limits_.rows));
    inside_every_path_.assign(zones_.size(), false);
    for (int row = 0; row < row_limits_.rows; ++row) {
        for (int column = 0; column < columns_; ++column) {
            const int bucket = row * columns_ + column;
            const Point centre(box_.left + (column + 0.5) * width_, box_.bottom + (row + 0.5) * row_limits_.height);
            if (bucket_start_[bucket] != bucket_start_[bucket + 1]) {
                zones_[bucket] = Zone::boundary;
            } else {
                zones_[bucket] = contains_by_row(centre) ? Zone::inside : Zone::outside;
                inside_every_path_[bucket] =
                    path_beyond(centre, [&](int e) { return ray_crossing(edges_[e], centre) != 0; }) < 0;
            }
        }
    }
    clear_inner_inside_.assign(zones_.size(), 0);
    for (int row = 1; row + 1 < row_limits_.rows; ++row) {
        for (int column = 1; column + 1 < columns_; ++column) {
            const int bucket = row * columns_ + column;
            clear_inner_inside_[bucket] = zones_[bucket] == Zone::inside ? 1 : 0;
        }
    }
    compute_clearance();
    index_near_edges();
}

// Two sweeps of the eight-neighbour transform give the exact Chebyshev
// distance.
void RegionEdgeGrid::compute_clearance() {
    const int far = row_limits_.rows + columns_;
    clearance_.assign(zones_.size(), far);
    for (std::size_t b = 0; b < zones_.size(); ++b) {
        if (zones_[b] == Zone::boundary) clearance_[b] = 0;
    }
    const auto relax = [&](int row, int column, int dr, int dc) {
        const int r = row + dr;
        const int c = column + dc;
        if (r < 0 || r >= row_limits_.rows || c < 0 || c >= columns_) return;
        int& here = clearance_[row * columns_ + column];
        here = std::min(here, clearance_[r * columns_ + c] + 1);
    };
    for (int row = 0; row < row_limits_.rows; ++row) {
        for (int column = 0; column < columns_; ++column) {
            relax(row, column, 0, -1);
            relax(row, column, -1, -1);
            relax(row, column, -1, 0);
            relax(row, column, -1, 1);
        }
    }
    for (int row = row_limits_.rows - 1; row >= 0; --row) {
        for (int column = columns_ - 1; column >= 0; --column) {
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
        row_limits_.add_segment(p, q, range.row0, range.row1, spans.left, spans.right);
    });
}

RegionEdgeGrid::Zone RegionEdgeGrid::zone_of(const Polygon& convex, const BoundingBox& box) const {
    // Beyond the region's box (with the tolerance) lies only outside; the
    // clamped bucket indices would not say so.
    if (!(box.left > box_.left - kContactTolerance && box.right < box_.right + kContactTolerance &&
          box.bottom > box_.bottom - kContactTolerance && box.top < box_.top + kContactTolerance)) {
        return box.overlaps(box_, kContactTolerance) ? Zone::boundary : Zone::outside;
    }
    // The buckets of the polygon's vertices are among those it meets: when
    // they disagree, or one has edges, so would the whole walk. A vertex's
    // bucket with edges, the commonest such case, is also the cheapest to
    // find; it lies in the box's buckets, which are then not all clear.
    const auto zone_at = [&](Point p) { return zones_[row_of(p.y) * columns_ + column_of(p.x)]; };
    if (!convex.empty() && zone_at(convex.front()) == Zone::boundary) return Zone::boundary;
    // Most cells lie in buckets of one zone with their whole box: then the
    // buckets the cell itself meets need not be found. Edge-free buckets next
    // to each other share their zone, so a clear square round the middle
    // bucket that holds the box says so at once.
    const Range range = buckets_of(box, kContactTolerance);
    if (clear(range)) return zones_[middle_of(range)];
    const Zone corner = zone_at(convex.front());
    for (const Point& p : convex) {
        if (zone_at(p) != corner) return Zone::boundary;
    }
    bool uniform = true;
    for (int row = range.row0; row <= range.row1 && uniform; ++row) {
        for (int column = range.column0; column <= range.column1 && uniform; ++column) {
            uniform = zones_[row * columns_ + column] == corner;
        }
    }
    if (uniform) return corner;
    Zone zone = Zone::boundary;
    bool first = true;
    for_each_bucket(convex, box, [&](int bucket) {
        if (first) {
            zone = zones_[bucket];
            first = false;
        } else if (zones_[bucket] != zone) {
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
    const double height = box_.top - box_.bottom;
    double rise = 0;
    for (const BoundaryEdge& edge : edges_) rise += std::fabs(edge.b.y - edge.a.y);
    const double edges = static_cast<double>(edges_.size());
    const double rows = std::min({edges, rise > 0 ? 2 * edges * height / rise : edges, double{kMaxCrossingRows}});
    crossing_rows_.rows = std::max(row_limits_.rows, static_cast<int>(rows));
    crossing_rows_.bottom = box_.bottom;
    crossing_rows_.height = std::max(height / crossing_rows_.rows, 1e-300);
    compress(
        crossing_rows_.rows, edges_.size(),
        [&](std::size_t e, auto add) {
            // Wide enough for both crossing rules: the exact one of contains
            // and the banded one of crossed_path.
            const auto [low, high] = std::minmax(edges_[e].a.y, edges_[e].b.y);
            for (int row = crossing_rows_.row_of(low - kCrossingBand);
                 row <= crossing_rows_.row_of(high + kCrossingBand); ++row) {
                add(row);
            }
        },
        crossing_start_, crossing_edges_);
}

// An edge crosses the ray only when p's height lies in the edge's, and
// row_of keeps the order of heights, so p's crossing row lists every edge
// that crosses it.
bool RegionEdgeGrid::contains_by_row(Point p) const {
    const int row = crossing_rows_.row_of(p.y);
    int w = 0;
    for (int k = crossing_start_[row]; k < crossing_start_[row + 1]; ++k)
        w += ray_crossing(edges_[crossing_edges_[k]], p);
    return (w & 1) != 0;
}

// The bucket's edges are all that come within the tolerance of p.
bool RegionEdgeGrid::well_inside_elsewhere(Point p, int bucket) const {
    if (!(p.y >= box_.bottom && p.y <= box_.top && p.x >= box_.left && p.x <= box_.right)) return false;
    if (zones_[bucket] != Zone::boundary) return zones_[bucket] == Zone::inside;
    for (int k = bucket_start_[bucket]; k < bucket_start_[bucket + 1]; ++k) {
        const BoundaryEdge& edge = edges_[bucket_edges_[k]];
        // The doubled area bounds the distance to the edge's line.
        const double side = orientation(edge.a, edge.b, p);
        const Point d = edge.b - edge.a;
        if (side * side > kContactTolerance * kContactTolerance * d.dot(d)) continue;
        if (distance_to_segment(edge.a, edge.b, p) <= kContactTolerance) return false;
    }
    return contains_by_row(p);
}

DirectedEdge RegionEdgeGrid::path_edge(int e) const {
    const BoundaryEdge& edge = edges_[e];
    return sources_[e].reversed ? DirectedEdge{edge.b, edge.a} : DirectedEdge{edge.a, edge.b};
}

bool RegionEdgeGrid::later_in_paths(int e, int f) const {
    const EdgeSource& s = sources_[e];
    const EdgeSource& t = sources_[f];
    return s.path != t.path ? s.path > t.path : s.index > t.index;
}

// The edges of a row come in path order, and a part's paths follow one
// another, so each path's crossings are counted in one run of the list; a
// path with no edge in the row has none. A part whose border p lies beyond,
// or one of whose holes holds it, does not hold p, and the rest of its paths
// cannot change that.
template <class Counts>
int RegionEdgeGrid::path_beyond(Point p, Counts counts) const {
    const int row = crossing_rows_.row_of(p.y);
    const int last_part = static_cast<int>(part_borders_.size()) - 1;
    int path = 0;
    int crossings = 0;
    int first_beyond = -1;
    bool part_beyond = false;
    const auto mark_beyond = [&](int beyond) {
        part_beyond = true;
        if (first_beyond < 0) first_beyond = beyond;
    };
    const auto settle = [&] {
        if (!part_beyond && (paths_[path].hole ? crossings % 2 == 1 : crossings % 2 == 0)) mark_beyond(path);
    };
    for (int k = crossing_start_[row]; k < crossing_start_[row + 1]; ++k) {
        const int e = crossing_edges_[k];
        const int next = sources_[e].path;
        if (next != path) {
            settle();
            const int part = paths_[path].part;
            if (part_beyond && part == last_part) return first_beyond;
            if (paths_[next].part != part) {
                if (!part_beyond) return -1;
                part_beyond = false;
                // The part's border has no edge in the row: p is outside it.
                if (paths_[next].hole) mark_beyond(part_borders_[paths_[next].part]);
            }
            path = next;
            crossings = 0;
        }
        if (!part_beyond && counts(e)) ++crossings;
    }
    settle();
    return part_beyond ? first_beyond : -1;
}

int RegionEdgeGrid::crossed_path(Point p) const {
    // No edge counts a ray from a point with a NaN coordinate.
    if (std::isnan(p.x) || std::isnan(p.y)) return 0;
    // In a bucket clear of edges the banded rule agrees with the exact one
    // unless p is level with a vertex, up to the band: then the zone tells.
    const bool in_box = p.y >= box_.bottom && p.y <= box_.top && p.x >= box_.left && p.x <= box_.right;
    if (in_box && inside_every_path_[row_of(p.y) * columns_ + column_of(p.x)]) {
        const auto level = std::lower_bound(vertex_heights_.begin(), vertex_heights_.end(), p.y - 2 * kCrossingBand);
        if (level == vertex_heights_.end() || *level > p.y + 2 * kCrossingBand) return -1;
    }
    return path_beyond(p, [&](int e) {
        const auto [start, end] = path_edge(e);
        return ray_counts_edge(p, start, end);
    });
}

double RegionEdgeGrid::distance_beyond(Point p, const Range& range) const {
    const double x0 = box_.left + range.column0 * width_;
    const double x1 = box_.left + (range.column1 + 1) * width_;
    const double y0 = box_.bottom + range.row0 * row_limits_.height;
    const double y1 = box_.bottom + (range.row1 + 1) * row_limits_.height;
    const auto to_box = [&](double left, double right, double bottom, double top) {
        const double dx = std::max({left - p.x, 0.0, p.x - right});
        const double dy = std::max({bottom - p.y, 0.0, p.y - top});
        return std::hypot(dx, dy);
    };
    double bound = std::numeric_limits<double>::infinity();
    if (range.column0 > 0) bound = std::min(bound, to_box(box_.left, x0, box_.bottom, box_.top));
    if (range.column1 < columns_ - 1) bound = std::min(bound, to_box(x1, box_.right, box_.bottom, box_.top));
    if (range.row0 > 0) bound = std::min(bound, to_box(box_.left, box_.right, box_.bottom, y0));
    if (range.row1 < row_limits_.rows - 1) bound = std::min(bound, to_box(box_.left, box_.right, y1, box_.top));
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
    int nearest_edge = -1;
    const int row = row_of(p.y);
    const int column = column_of(p.x);
    const auto visit = [&](int bucket) {
        for (int k = bucket_start_[bucket]; k < bucket_start_[bucket + 1]; ++k) {
            const int e = bucket_edges_[k];
            if (path != kEveryPath && sources_[e].path != path) continue;
            const auto [start, end] = path_edge(e);
            const Point q = nearest_point_on_segment(start, end, p);
            const double d = q.distance(p);
            if (d < nearest.distance || (d == nearest.distance && (nearest_edge < 0 || later_in_paths(nearest_edge, e)))) {
                nearest = {d, q, start, end};
                nearest_edge = e;
            }
        }
    };
    for (int ring = 0;; ++ring) {
        const Range range{std::max(column - ring, 0), std::min(column + ring, columns_ - 1), std::max(row - ring, 0),
                          std::min(row + ring, row_limits_.rows - 1)};
        for (int r = range.row0; r <= range.row1; ++r) {
            if (r == row - ring || r == row + ring) {
                for (int c = range.column0; c <= range.column1; ++c) visit(r * columns_ + c);
                continue;
            }
            if (column - ring >= 0) visit(r * columns_ + column - ring);
            if (ring > 0 && column + ring < columns_) visit(r * columns_ + column + ring);
        }
        const bool every_bucket = range.column0 == 0 && range.row0 == 0 && range.column1 == columns_ - 1 &&
                                  range.row1 == row_limits_.rows - 1;
        if (every_bucket || !(distance_beyond(p, range) <= nearest.distance)) return nearest;
    }
}

// Sorted latest first, a bucket's list answers edge_through with its first
// edge whose line passes through the point, the same edge the scan of the
// nine buckets keeps.
void RegionEdgeGrid::index_near_edges() {
    near_start_.assign(static_cast<std::size_t>(columns_ * row_limits_.rows) + 1, 0);
    near_edges_.clear();
    std::vector<int> near;
    for (int row = 0; row < row_limits_.rows; ++row) {
        for (int column = 0; column < columns_; ++column) {
            near.clear();
            for (int r = std::max(row - 1, 0); r <= std::min(row + 1, row_limits_.rows - 1); ++r) {
                for (int c = std::max(column - 1, 0); c <= std::min(column + 1, columns_ - 1); ++c) {
                    const int bucket = r * columns_ + c;
                    near.insert(near.end(), bucket_edges_.begin() + bucket_start_[bucket],
                                bucket_edges_.begin() + bucket_start_[bucket + 1]);
                }
            }
            std::sort(near.begin(), near.end(), [&](int e, int f) { return later_in_paths(e, f); });
            near.erase(std::unique(near.begin(), near.end()), near.end());
            near_edges_.insert(near_edges_.end(), near.begin(), near.end());
            near_start_[row * columns_ + column + 1] = static_cast<int>(near_edges_.size());
        }
    }
}

std::optional<DirectedEdge> RegionEdgeGrid::edge_through(Point p) const {
    if (std::isnan(p.x) || std::isnan(p.y)) return std::nullopt;
    const int bucket = row_of(p.y) * columns_ + column_of(p.x);
    // The test is symmetric in the edge's ends (swapping them negates the
    // cross product exactly), so the ends are put in path order for the edge
    // found only.
    for (int k = near_start_[bucket]; k < near_start_[bucket + 1]; ++k) {
        const BoundaryEdge& edge = edges_[near_edges_[k]];
        if (are_points_collinear(p, edge.a, edge.b)) return path_edge(near_edges_[k]);
    }
    return std::nullopt;
}

}  // namespace polycover
