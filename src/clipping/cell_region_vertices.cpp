#include "clipping/cell_region_vertices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/point.h"
#include "geometry/polygon_contact.h"

namespace polycover {

namespace {

constexpr double kPi = std::numbers::pi;
// Directions closer than this (radians) count as the same: collinear edges
// at a contact are collinear to the last bits, as along the diagram's box.
constexpr double kAngleTolerance = 1e-12;

double wrapped(double angle) {
    const double a = angle - kTwoPi * std::floor(angle / kTwoPi);
    return a >= kTwoPi ? a - kTwoPi : a;
}

double direction_angle(Point d) { return std::atan2(d.y, d.x); }

// The directions swept counter-clockwise from `start` over `span` radians:
// the side of a boundary next to one of its points.
struct Arc {
    double start;
    double span;
};

Arc arc_between(Point from, Point to) {
    const double start = direction_angle(from);
    return {start, wrapped(direction_angle(to) - start)};
}

// The inside of a counter-clockwise corner prev -> v -> next, or of a
// region's corner with the region on the left of its edges.
Arc corner(Point prev, Point v, Point next) { return arc_between(next - v, prev - v); }

// The left side of an edge running along `direction`.
Arc left_of(Point direction) { return {direction_angle(direction), kPi}; }

// A contact point is a vertex of the intersection when the two sides meet in
// a set with area next to it (one or two wedges) that is not a half-plane,
// whose boundary would run straight through the point.
bool corner_of_intersection(Arc a, Arc b) {
    const double offset = wrapped(b.start - a.start);
    const double pieces[2] = {std::min(a.span, offset + b.span) - offset, std::min(a.span, offset - kTwoPi + b.span)};
    int count = 0;
    double measure = 0;
    for (const double piece : pieces) {
        if (piece > kAngleTolerance) {
            ++count;
            measure = piece;
        }
    }
    return count == 2 || (count == 1 && std::fabs(measure - kPi) > kAngleTolerance);
}

bool near_box_of(Point p, Point a, Point b) {
    return p.x >= std::min(a.x, b.x) - kContactTolerance && p.x <= std::max(a.x, b.x) + kContactTolerance &&
           p.y >= std::min(a.y, b.y) - kContactTolerance && p.y <= std::max(a.y, b.y) + kContactTolerance;
}

// The doubled area `side` of a, b and a point bounds the point's distance to
// the line ab: only points close to the line need the distance to the segment.
bool far_from_line(Point a, Point b, double side) {
    const Point d = b - a;
    return side * side > kContactTolerance * kContactTolerance * d.dot(d);
}

}  // namespace

bool CellRegionVertices::add_cell_vertices(std::span<const BoundaryEdge> edges, const Containment& region,
                                           std::vector<Point>& out) {
    const Polygon& cell = cell_->points();
    const std::size_t n = cell.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point v = cell[i];
        int vertex_hits = 0;
        int edge_hits = 0;
        const BoundaryEdge* hit = nullptr;
        // Runs well inside the cell lie far from its vertices.
        std::size_t next_run = 0;
        for (std::size_t k = 0; k < edges.size(); ++k) {
            if (next_run < inside_runs_.size() && inside_runs_[next_run].first == k) {
                k += inside_runs_[next_run++].length - 1;
                continue;
            }
            const BoundaryEdge& edge = edges[k];
            if (!near_box_of(v, edge.a, edge.b) || far_from_line(edge.a, edge.b, orientation(edge.a, edge.b, v)) ||
                distance_to_segment(edge.a, edge.b, v) > kContactTolerance) {
                continue;
            }
            // A contact at b is the one at the start of the edge leaving b.
            if (within_contact_tolerance(v, edge.a)) {
                ++vertex_hits;
                hit = &edge;
            } else if (!within_contact_tolerance(v, edge.b)) {
                ++edge_hits;
                if (vertex_hits == 0) hit = &edge;
            }
        }
        if (vertex_hits + edge_hits > 1) return false;
        if (hit == nullptr) {
            if (region.contains(v)) out.push_back(v);
            continue;
        }
        if (vertex_hits == 1 && hit->pinched) return false;
        const Arc region_side = vertex_hits == 1 ? corner(hit->prev, hit->a, hit->b) : left_of(hit->b - hit->a);
        if (corner_of_intersection(corner(cell[(i + n - 1) % n], v, cell[(i + 1) % n]), region_side)) {
            out.push_back(v);
        }
    }
    return true;
}

// Each region edge against the cell's lines in one pass: the side of its
// ends tells whether it misses the cell, where its start vertex lies, and
// which cell edges it may cross (a proper crossing needs its ends strictly on
// either side of the cell edge's line, as segment_crossing tests).
bool CellRegionVertices::add_region_side(std::span<const BoundaryEdge> edges, std::vector<Point>& out) {
    const Polygon& cell = cell_->points();
    const std::size_t n = cell.size();
    side_a_.resize(n);
    side_b_.resize(n);
    crossings_.clear();
    const BoundingBox& box = cell_->box();
    // Edges along a path share their ends: the sides of one edge's end are
    // those of the next one's start, when all of them were found.
    const BoundaryEdge* previous = nullptr;
    std::size_t previous_sides = 0;
    // Edges beyond the cell mostly lie beyond the same cell edge as the one
    // before them: that edge is tried first.
    std::size_t last_miss = 0;
    const auto beyond = [&](std::size_t i, double side_a, double side_b) {
        return side_a < 0 && side_b < 0 && far_from_cell_line(i, side_a) && far_from_cell_line(i, side_b);
    };
    std::size_t next_run = 0;
    for (std::size_t k = 0; k < edges.size(); ++k) {
        // Runs of a path well inside the cell, as along a curved border the
        // cell holds, skip the tests by their box.
        if (next_run < inside_runs_.size() && inside_runs_[next_run].first == k) {
            const std::size_t run = inside_runs_[next_run++].length;
            for (std::size_t j = 0; j < run; ++j) out.push_back(edges[k + j].a);
            k += run - 1;
            previous = nullptr;
            continue;
        }
        const BoundaryEdge& edge = edges[k];
        const Point m1 = cell[last_miss];
        const Point m2 = cell[(last_miss + 1) % n];
        if (beyond(last_miss, orientation(m1, m2, edge.a), orientation(m1, m2, edge.b))) {
            previous = nullptr;
            continue;
        }
        const bool shared = previous != nullptr && previous_sides == n && previous->b == edge.a;
        if (shared) std::swap(side_a_, side_b_);
        bool misses = false;
        std::size_t i = 0;
        for (; i < n && !misses; ++i) {
            const Point c1 = cell[i];
            const Point c2 = cell[(i + 1) % n];
            if (!shared) side_a_[i] = orientation(c1, c2, edge.a);
            side_b_[i] = orientation(c1, c2, edge.b);
            misses = beyond(i, side_a_[i], side_b_[i]);
            if (misses) last_miss = i;
        }
        previous = &edge;
        previous_sides = i;
        if (misses) continue;
        if (!add_region_vertex(edge, box, out)) return false;
        add_crossings(edge);
    }
    // The crossings go last, cell edge by cell edge.
    for (std::size_t i = 0; i < n; ++i) {
        for (const EdgeCrossing& crossing : crossings_) {
            if (crossing.cell_edge == i) out.push_back(crossing.point);
        }
    }
    return true;
}

// Where a run fails, its edges are left to the tests one by one before the
// next run is tried, so that each edge is boxed once.
void CellRegionVertices::find_inside_runs(std::span<const BoundaryEdge> edges) {
    prepare_inside_margins();
    inside_runs_.clear();
    for (std::size_t k = 0; k < edges.size();) {
        const std::size_t run = inside_run(edges, k);
        if (run > 0) inside_runs_.push_back({k, run});
        k += run > 0 ? run : kRunLength;
    }
}

void CellRegionVertices::prepare_inside_margins() {
    const Polygon& cell = cell_->points();
    const BoundingBox& box = cell_->box();
    const double scale =
        std::max({std::fabs(box.left), std::fabs(box.right), std::fabs(box.bottom), std::fabs(box.top)});
    inside_margin_.resize(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) {
        // tolerance * length, and the roundings of an area, which grow with
        // the length and the coordinates (the runs tried lie in the cell's box).
        const double reach = std::sqrt(cell_->line_limit(i));
        inside_margin_[i] = 2 * reach + 1e-13 * (reach / kContactTolerance) * (1 + scale);
    }
}

std::size_t CellRegionVertices::inside_run(std::span<const BoundaryEdge> edges, std::size_t first) const {
    const std::size_t last = std::min(edges.size(), first + kRunLength);
    if (last - first < 2) return 0;
    BoundingBox run;
    run.add(edges[first].a);
    for (std::size_t k = first; k < last; ++k) {
        if (edges[k].pinched || (k > first && !(edges[k].a == edges[k - 1].b))) return 0;
        run.add(edges[k].b);
    }
    const Polygon& cell = cell_->points();
    const std::size_t n = cell.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point c1 = cell[i];
        if (!(doubled_area_range(c1, cell[(i + 1) % n] - c1, run).least > inside_margin_[i])) return 0;
    }
    return last - first;
}

bool CellRegionVertices::add_region_vertex(const BoundaryEdge& edge, const BoundingBox& box, std::vector<Point>& out) {
    const Polygon& cell = cell_->points();
    const std::size_t n = cell.size();
    const Point w = edge.a;
    if (w.x < box.left - kContactTolerance || w.x > box.right + kContactTolerance ||
        w.y < box.bottom - kContactTolerance || w.y > box.top + kContactTolerance) {
        return true;
    }
    bool at_cell_vertex = false;
    int edge_hits = 0;
    std::size_t hit = 0;
    bool inside = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (side_a_[i] <= 0) inside = false;
        // Near the cell's vertex c1 is near the line through c1 and c2.
        if (far_from_cell_line(i, side_a_[i])) continue;
        const Point c1 = cell[i];
        const Point c2 = cell[(i + 1) % n];
        if (within_contact_tolerance(w, c1)) at_cell_vertex = true;
        if (distance_to_segment(c1, c2, w) <= kContactTolerance && !within_contact_tolerance(w, c1) &&
            !within_contact_tolerance(w, c2)) {
            ++edge_hits;
            hit = i;
        }
    }
    // A region vertex at a cell vertex is decided with the cell's vertex.
    if (at_cell_vertex) return true;
    if (edge_hits > 1 || (edge.pinched && (inside || edge_hits == 1))) return false;
    if (edge_hits == 1) {
        if (corner_of_intersection(left_of(cell[(hit + 1) % n] - cell[hit]), corner(edge.prev, w, edge.b))) {
            out.push_back(w);
        }
    } else if (inside) {
        out.push_back(w);
    }
    return true;
}

// A crossing with an end of either edge near the other is a contact, which
// the vertex rules have decided.
void CellRegionVertices::add_crossings(const BoundaryEdge& edge) {
    const Polygon& cell = cell_->points();
    const std::size_t n = cell.size();
    for (std::size_t i = 0; i < n; ++i) {
        if ((side_a_[i] > 0 && side_b_[i] > 0) || (side_a_[i] < 0 && side_b_[i] < 0)) continue;
        const Point c1 = cell[i];
        const Point c2 = cell[(i + 1) % n];
        const std::optional<Point> crossing = segment_crossing(c1, c2, edge.a, edge.b);
        if (!crossing) continue;
        // Ends far from the other edge's line are far from the edge.
        const bool clear = far_from_cell_line(i, side_a_[i]) && far_from_cell_line(i, side_b_[i]) &&
                           far_from_line(edge.a, edge.b, orientation(edge.a, edge.b, c1)) &&
                           far_from_line(edge.a, edge.b, orientation(edge.a, edge.b, c2));
        if (!clear && (distance_to_segment(edge.a, edge.b, c1) <= kContactTolerance ||
                       distance_to_segment(edge.a, edge.b, c2) <= kContactTolerance ||
                       distance_to_segment(c1, c2, edge.a) <= kContactTolerance ||
                       distance_to_segment(c1, c2, edge.b) <= kContactTolerance)) {
            continue;
        }
        crossings_.push_back({i, *crossing});
    }
}

bool CellRegionVertices::intersect(const Polygon& cell, std::span<const BoundaryEdge> edges, const Containment& region,
                                   std::vector<Point>& out) {
    out.clear();
    if (!own_cell_.orient(cell)) return false;
    return intersect(own_cell_, edges, region, out);
}

bool CellRegionVertices::intersect(const OrientedCell& cell, std::span<const BoundaryEdge> edges,
                                   const Containment& region, std::vector<Point>& out) {
    out.clear();
    cell_ = &cell;
    find_inside_runs(edges);
    return add_cell_vertices(edges, region, out) && add_region_side(edges, out);
}

}  // namespace polycover
