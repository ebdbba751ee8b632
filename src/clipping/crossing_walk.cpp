#include "clipping/crossing_walk.h"

#include <algorithm>
#include <cmath>

#include "geometry/polygon_contact.h"

namespace polycover {

namespace {

// The next stamp, with the marks cleared when the count wraps round.
unsigned next_stamp(unsigned stamp, std::vector<unsigned>& marks) {
    if (++stamp == 0) {
        std::fill(marks.begin(), marks.end(), 0);
        stamp = 1;
    }
    return stamp;
}

// Both ends of a region edge on one side of cell edge i's line, beyond the
// tolerance: the two stay apart. Inline: most edges met are such.
bool apart(const OrientedCell& cell, std::size_t i, double side_a, double side_b) {
    return ((side_a < 0 && side_b < 0) || (side_a > 0 && side_b > 0)) && cell.far_from_line(i, side_a) &&
           cell.far_from_line(i, side_b);
}

}  // namespace

void CrossingWalk::grow_marks(std::size_t edges) {
    crossed_stamp_.resize(edges, 0);
    crossing_count_.resize(edges, 0);
}

// Segments in general position either cross properly or stay apart; anything
// within the tolerance is left to the contact rules, as is a crossing whose
// ends do not lie strictly apart. The crossing is segment_crossing's, from the
// same doubled areas.
inline bool CrossingWalk::meet(const OrientedCell& cell, std::size_t i, int e, const BoundaryEdge& edge, double side_a,
                               double side_b) {
    const Point a = edge.a;
    const Point b = edge.b;
    const Point c1 = cell.vertex(i);
    const Point c2 = cell.edge_end(i);
    const bool a_far = cell.far_from_line(i, side_a);
    const bool b_far = cell.far_from_line(i, side_b);
    const double side_c1 = orientation(a, b, c1);
    const double side_c2 = orientation(a, b, c2);
    const Point d = b - a;
    const double edge_limit = kContactTolerance * kContactTolerance * d.dot(d);
    const bool clear = a_far && b_far && side_c1 * side_c1 > edge_limit && side_c2 * side_c2 > edge_limit;
    if (!clear &&
        (distance_to_segment(c1, c2, a) <= kContactTolerance || distance_to_segment(c1, c2, b) <= kContactTolerance ||
         distance_to_segment(a, b, c1) <= kContactTolerance || distance_to_segment(a, b, c2) <= kContactTolerance)) {
        return false;
    }
    if ((side_c1 > 0) == (side_c2 > 0) || (side_a > 0) == (side_b > 0)) return true;
    if (!(side_a * side_b < 0)) return false;
    const Point crossing = c1 + (side_c1 / (side_c1 - side_c2)) * (c2 - c1);
    const Point along = c2 - c1;
    crossings_.push_back({i, (crossing - c1).dot(along) / along.dot(along), e, side_a < 0, crossing});
    if (crossed_stamp_[e] != cell_stamp_) {
        crossed_stamp_[e] = cell_stamp_;
        crossing_count_[e] = 0;
    }
    ++crossing_count_[e];
    return true;
}

bool CrossingWalk::meet_edges(const OrientedCell& cell, const EdgeChains& region) {
    const std::vector<BoundaryEdge>& edges = region.edges();
    const std::vector<BoundingBox>& edge_boxes = region.edge_boxes();
    const WidenedBox cell_box(cell.box());
    cell_edges_.clear();
    for (std::size_t i = 0; i < cell.size(); ++i) {
        cell_edges_.push_back(
            {WidenedBox(cell.edge_box(i)), cell.vertex(i), cell.edge_end(i), 2 * std::sqrt(cell.line_limit(i))});
    }
    // Chain by chain: most chains keep clear of the whole cell, and the
    // crossings are sorted before they are walked. The cell's edge count is
    // taken once: recording a crossing could change any vector, as far as
    // the compiler knows.
    const std::size_t n = cell_edges_.size();
    const CellEdge* const cell_edges = cell_edges_.data();
    const auto meet_pair = [&](std::size_t i, int e) {
        const CellEdge& cell_edge = cell_edges[i];
        if (!cell_edge.box.meets(edge_boxes[e])) return true;
        const double side_a = orientation(cell_edge.start, cell_edge.end, edges[e].a);
        const double side_b = orientation(cell_edge.start, cell_edge.end, edges[e].b);
        return apart(cell, i, side_a, side_b) || meet(cell, i, e, edges[e], side_a, side_b);
    };
    const auto near_cell = [&](const BoundingBox& box) { return cell_box.meets(box); };
    return region.for_each_chain_meeting(near_cell, [&](std::size_t c) {
        // A short chain, as the sides of a piece or of a polygon's corners,
        // is met edge by edge: no search along it would skip an edge, and an
        // edge clear of the cell's box skips every cell edge at once.
        if (const std::optional<EdgeChains::EdgeRange> few = region.few_edges_of(c)) {
            for (int e = few->first; e < few->end; ++e) {
                if (!cell_box.meets(edge_boxes[e])) continue;
                for (std::size_t i = 0; i < n; ++i) {
                    if (!meet_pair(i, e)) return false;
                }
            }
            return true;
        }
        const BoundingBox& chain_box = region.chain_box(c);
        for (std::size_t i = 0; i < n; ++i) {
            const CellEdge& cell_edge = cell_edges[i];
            if (!cell_edge.box.meets(chain_box)) continue;
            const Point c1 = cell_edge.start;
            const Point c2 = cell_edge.end;
            // A run whose box lies on one side of the cell edge's line, twice
            // the tolerance away, holds only edges apart from it.
            const Point d = c2 - c1;
            auto keep = [&](const BoundingBox& run) {
                if (!cell_edge.box.meets(run)) return false;
                const AreaRange area = doubled_area_range(c1, d, run);
                return !((area.least > 0 && cell.far_from_line(i, 0.5 * area.least)) ||
                         (area.greatest < 0 && cell.far_from_line(i, 0.5 * area.greatest)));
            };
            auto visit = [&](int e) { return meet_pair(i, e); };
            if (!region.for_each_edge_near_line(c, c1, d, cell_edge.margin, keep, visit)) return false;
        }
        return true;
    });
}

// A path that enters a convex cell along an edge it also leaves by holds no
// vertex inside; otherwise its vertices are inside up to the next edge that
// crosses, which leaves. Most paths leave within a few edges; past those,
// the leaving edge is the nearest crossed one ahead along the path (the
// entering edge itself, round the whole path, when no other one is), found
// from the few crossings, and the vertices up to it come in one run.
bool CrossingWalk::walk_inside(const EdgeChains& paths, int e, std::vector<Point>& out) const {
    if (crossing_count_[e] > 1) return true;
    const std::vector<BoundaryEdge>& edges = paths.edges();
    int k = paths.next_edge(e);
    for (int step = 0; step < kFewSteps; ++step) {
        const BoundaryEdge& edge = edges[k];
        if (edge.pinched) return false;
        out.push_back(edge.a);
        if (crossed(k)) return true;
        k = paths.next_edge(k);
    }
    const int first = paths.first_edge_of(paths.path_of(e));
    const int end = paths.path_end(paths.path_of(e));
    const int size = end - first;
    int ahead = size;
    for (const Crossing& crossing : crossings_) {
        const int c = crossing.edge;
        if (c == e || c < first || c >= end) continue;
        ahead = std::min(ahead, c > e ? c - e : c - e + size);
    }
    // Edges e + kFewSteps + 1 .. e + ahead, past the path's end from its
    // first edge on.
    const int from = e + kFewSteps + 1;
    const int to = e + ahead;
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(to - from + 1));
    Point* into = out.data() + start;
    for (int j = std::min(from, end); j <= std::min(to, end - 1); ++j) {
        if (edges[j].pinched) return false;
        *into++ = edges[j].a;
    }
    for (int j = std::max(from, end) - size; j <= to - size; ++j) {
        if (edges[j].pinched) return false;
        *into++ = edges[j].a;
    }
    return true;
}

// A cell meets few crossings: sorting them by insertion costs least. Any
// order that sorts them does: equal keys make the walk decline.
void CrossingWalk::sort_crossings() {
    const auto before = [](const Crossing& p, const Crossing& q) {
        return p.cell_edge != q.cell_edge ? p.cell_edge < q.cell_edge : p.along < q.along;
    };
    if (crossings_.size() > kFewCrossings) {
        std::sort(crossings_.begin(), crossings_.end(), before);
        return;
    }
    // The crossings of one region edge come in the order of the cell's
    // edges, so most are in place already.
    for (std::size_t k = 1; k < crossings_.size(); ++k) {
        if (!before(crossings_[k], crossings_[k - 1])) continue;
        const Crossing crossing = crossings_[k];
        std::size_t j = k;
        for (; j > 0 && before(crossing, crossings_[j - 1]); --j) crossings_[j] = crossings_[j - 1];
        crossings_[j] = crossing;
    }
}

// Along the cell's boundary the crossings alternate: where the region's edge
// enters the cell, the cell's boundary leaves the region, and the other way
// round; between them it stays on one side.
bool CrossingWalk::intersect(const OrientedCell& cell, const EdgeChains& region, std::vector<Point>& out) {
    out.clear();
    prepare_marks(region.edges().size());
    crossings_.clear();
    cell_stamp_ = next_stamp(cell_stamp_, crossed_stamp_);
    if (!meet_edges(cell, region)) return false;
    if (crossings_.empty()) {
        if (region.contains(cell.vertex(0))) out = cell.points();
        return add_paths_inside(cell, region, out);
    }
    if (crossings_.size() % 2 != 0) return false;
    sort_crossings();
    for (std::size_t k = 0; k + 1 < crossings_.size(); ++k) {
        if (crossings_[k].cell_edge == crossings_[k + 1].cell_edge &&
            !(crossings_[k].along < crossings_[k + 1].along)) {
            return false;
        }
    }
    bool inside = !crossings_.back().entering;
    std::size_t k = 0;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (inside) out.push_back(cell.vertex(i));
        for (; k < crossings_.size() && crossings_[k].cell_edge == i; ++k) {
            const Crossing& crossing = crossings_[k];
            if (crossing.entering != inside) return false;
            out.push_back(crossing.point);
            if (crossing.entering && !walk_inside(region, crossing.edge, out)) return false;
            inside = !crossing.entering;
        }
    }
    return add_paths_inside(cell, region, out);
}

// A path that neither crosses the cell nor comes near it lies wholly inside
// or wholly outside, as its first vertex does.
bool CrossingWalk::add_paths_inside(const OrientedCell& cell, const EdgeChains& paths, std::vector<Point>& out) const {
    bool pinched = false;
    paths.for_each_path_starting_in(cell.box(), [&](int path) {
        const auto crosses = [&](const Crossing& crossing) { return paths.path_of(crossing.edge) == path; };
        if (pinched || std::any_of(crossings_.begin(), crossings_.end(), crosses)) return;
        const int first = paths.first_edge_of(path);
        const Point start = paths.edges()[first].a;
        for (std::size_t i = 0; i < cell.size(); ++i) {
            if (!(orientation(cell.vertex(i), cell.edge_end(i), start) > 0)) return;
        }
        int e = first;
        do {
            pinched = pinched || paths.edges()[e].pinched;
            out.push_back(paths.edges()[e].a);
            e = paths.next_edge(e);
        } while (e != first);
    });
    return !pinched;
}

}  // namespace polycover
