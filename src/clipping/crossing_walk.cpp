#include "clipping/crossing_walk.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "clipping/edge_strips.h"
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

// Cuts segment pq down to its part in the box widened by the tolerance, where
// all the region's edges lie; false when no part is left. The cut ends stray
// from the segment by roundings, far below the tolerance the buckets are
// widened by.
bool cut_to_box(Point& p, Point& q, const BoundingBox& box) {
    const double m = kContactTolerance;
    if (box.holds(p, m) && box.holds(q, m)) return true;
    double t0 = 0;
    double t1 = 1;
    const Point d = q - p;
    // Keeps the parameters t with den * t <= num.
    const auto keep = [&](double num, double den) {
        if (den == 0) return num >= 0;
        const double t = num / den;
        if (den < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        return t0 <= t1;
    };
    if (!keep(p.x - (box.left - m), -d.x) || !keep(box.right + m - p.x, d.x) || !keep(p.y - (box.bottom - m), -d.y) ||
        !keep(box.top + m - p.y, d.y)) {
        return false;
    }
    const Point start = p;
    if (t0 > 0) p = start + t0 * d;
    if (t1 < 1) q = start + t1 * d;
    return true;
}

// A box tested against many boxes, its far sides widened by the tolerance
// once: meets(b) is b.overlaps(box, kContactTolerance) to the bit, the test
// being symmetric.
class WidenedBox {
public:
    explicit WidenedBox(const BoundingBox& box)
        : mLeft(box.left),
          mBottom(box.bottom),
          mRight(box.right + kContactTolerance),
          mTop(box.top + kContactTolerance) {}
    bool meets(const BoundingBox& b) const {
        return !(b.left > mRight || mLeft > b.right + kContactTolerance || b.bottom > mTop ||
                 mBottom > b.top + kContactTolerance);
    }

private:
    double mLeft;
    double mBottom;
    double mRight;
    double mTop;
};

// Visits the paths whose first vertex lies in the cell's box, widened by the
// tolerance: those that may lie wholly inside the cell are among them.
template <class Paths>
auto starting_in_box(const OrientedCell& cell, const Paths& paths) {
    return [&cell, &paths](auto visit) { paths.for_each_path_starting_in(cell.box(), visit); };
}

// Both ends of a region edge on one side of cell edge i's line, beyond the
// tolerance: the two stay apart. Inline: most edges met are such.
bool apart(const OrientedCell& cell, std::size_t i, double side_a, double side_b) {
    return ((side_a < 0 && side_b < 0) || (side_a > 0 && side_b > 0)) && cell.far_from_line(i, side_a) &&
           cell.far_from_line(i, side_b);
}

}  // namespace

void CrossingWalk::grow_marks(std::size_t edges) {
    mCrossedCellEdge.resize(edges, 0);
    mCrossedStamp.resize(edges, 0);
    mCrossingCount.resize(edges, 0);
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
    mCrossings.push_back({i, (crossing - c1).dot(along) / along.dot(along), e, side_a < 0, crossing});
    if (mCrossedStamp[e] != mCellStamp) {
        mCrossedStamp[e] = mCellStamp;
        mCrossingCount[e] = 0;
    }
    ++mCrossingCount[e];
    return true;
}

template <class Paths>
bool CrossingWalk::meet_edge(const OrientedCell& cell, const Paths& paths, int e) {
    const BoundaryEdge& edge = paths.edges()[e];
    const WidenedBox edge_box(paths.edge_boxes()[e]);
    const std::size_t n = cell.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!edge_box.meets(cell.edge_box(i))) continue;
        const double side_a = orientation(cell.vertex(i), cell.edge_end(i), edge.a);
        const double side_b = orientation(cell.vertex(i), cell.edge_end(i), edge.b);
        if (!apart(cell, i, side_a, side_b) && !meet(cell, i, e, edge, side_a, side_b)) return false;
    }
    return true;
}

// An end a cell edge shares with the edge before (or, for the last, with the
// first) is taken to bucket units once, with a slack for the largest
// coordinates of the cell's box, where the cut ends lie too.
bool CrossingWalk::meet_edges_along(const OrientedCell& cell, const RegionEdgeGrid& grid) {
    const std::vector<BoundaryEdge>& edges = grid.edges();
    const std::vector<BoundingBox>& edge_boxes = grid.edge_boxes();
    const BoundingBox& box = cell.box();
    const RegionEdgeGrid::WalkSlack slack = grid.walk_slack(2 * (std::max(std::fabs(box.left), std::fabs(box.right)) +
                                                                 std::max(std::fabs(box.bottom), std::fabs(box.top))));
    const std::size_t n = cell.size();
    RegionEdgeGrid::WalkEnd first_end{};
    bool first_kept = false;
    RegionEdgeGrid::WalkEnd carried{};
    bool carried_kept = false;
    for (std::size_t i = 0; i < n; ++i) {
        Point p = cell.vertex(i);
        Point q = cell.edge_end(i);
        const bool start_carried = carried_kept;
        carried_kept = false;
        if (!cut_to_box(p, q, grid.box())) continue;
        const Point c1 = cell.vertex(i);
        const Point c2 = cell.edge_end(i);
        const bool whole_start = p == c1;
        const bool whole_end = q == c2;
        const RegionEdgeGrid::WalkEnd from = whole_start && start_carried ? carried : grid.walk_end(p, slack);
        if (i == 0 && whole_start) {
            first_end = from;
            first_kept = true;
        }
        carried = whole_end && i + 1 == n && first_kept ? first_end : grid.walk_end(q, slack);
        carried_kept = whole_end;
        bool contact = false;
        const BoundingBox& cell_edge_box = cell.edge_box(i);
        // Most edges listed along the cell edge stay apart from its line, and
        // few come twice: the box test and the check for a crossing found
        // before (two segments cross once) are left to those that do not.
        grid.for_each_edge_along(p, from, q, carried, slack, [&](int e) {
            if (contact) return;
            const double side_a = orientation(c1, c2, edges[e].a);
            const double side_b = orientation(c1, c2, edges[e].b);
            if (apart(cell, i, side_a, side_b) || !edge_boxes[e].overlaps(cell_edge_box, kContactTolerance)) return;
            if (crossed(e) && mCrossedCellEdge[e] == i) return;
            const std::size_t recorded = mCrossings.size();
            contact = !meet(cell, i, e, edges[e], side_a, side_b);
            if (mCrossings.size() > recorded) mCrossedCellEdge[e] = i;
        });
        if (contact) return false;
    }
    return true;
}

template <class Paths>
bool CrossingWalk::meet_edges_by_chains(const OrientedCell& cell, const Paths& paths, const MonotoneChains& chains) {
    const std::vector<BoundaryEdge>& edges = paths.edges();
    const std::vector<BoundingBox>& edge_boxes = paths.edge_boxes();
    const WidenedBox cell_box(cell.box());
    // Chain by chain: most chains keep clear of the whole cell, and the
    // crossings are sorted before they are walked.
    for (std::size_t c = 0; c < chains.count(); ++c) {
        if (!cell_box.meets(chains.box(c))) continue;
        for (std::size_t i = 0; i < cell.size(); ++i) {
            const Point c1 = cell.vertex(i);
            const Point c2 = cell.edge_end(i);
            const WidenedBox cell_edge_box(cell.edge_box(i));
            // A run whose box lies on one side of the cell edge's line, twice
            // the tolerance away, holds only edges apart from it.
            const Point d = c2 - c1;
            auto keep = [&](const BoundingBox& run) {
                if (!cell_edge_box.meets(run)) return false;
                const AreaRange area = doubled_area_range(c1, d, run);
                return !((area.least > 0 && cell.far_from_line(i, 0.5 * area.least)) ||
                         (area.greatest < 0 && cell.far_from_line(i, 0.5 * area.greatest)));
            };
            auto visit = [&](int e) {
                if (!cell_edge_box.meets(edge_boxes[e])) return true;
                const double side_a = orientation(c1, c2, edges[e].a);
                const double side_b = orientation(c1, c2, edges[e].b);
                return apart(cell, i, side_a, side_b) || meet(cell, i, e, edges[e], side_a, side_b);
            };
            // Twice the tolerance in doubled-area units of this edge.
            const double margin = 2 * std::sqrt(cell.line_limit(i));
            if (!chains.for_each_edge_near_line(c, c1, d, margin, keep, visit)) return false;
        }
    }
    return true;
}

// A path that enters a convex cell along an edge it also leaves by holds no
// vertex inside; otherwise its vertices are inside up to the next edge that
// crosses, which leaves. Most paths leave within a few edges; past those,
// the leaving edge is the nearest crossed one ahead along the path (the
// entering edge itself, round the whole path, when no other one is), found
// from the few crossings, and the vertices up to it come in one run.
template <class Paths>
bool CrossingWalk::walk_inside(const Paths& paths, int e, std::vector<Point>& out) const {
    if (mCrossingCount[e] > 1) return true;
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
    for (const Crossing& crossing : mCrossings) {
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

bool CrossingWalk::intersect(const OrientedCell& cell, const RegionEdgeGrid& grid, std::vector<Point>& out) {
    const auto meet_edges = [&] {
        if (!grid.few_edges()) return meet_edges_along(cell, grid);
        return meet_edges_in(cell, grid, first_edges_mask(grid.edges().size()));
    };
    return intersect_with(
        cell, grid, meet_edges, [&](Point p) { return grid.contains(p); }, starting_in_box(cell, grid), out);
}

// A path wholly inside the cell starts inside its box, so its first edge's
// box meets the cell's: the first edge is among the near ones. Paths come
// in the order of their first edges, which the grid's paths follow; with
// few paths the grid visits them in that order too.
bool CrossingWalk::intersect(const OrientedCell& cell, const RegionEdgeGrid& grid, std::uint32_t near,
                             std::vector<Point>& out) {
    const auto starting_near = [&](auto visit) {
        if (grid.path_count() > RegionEdgeGrid::kFewPaths) {
            grid.for_each_path_starting_in(cell.box(), visit);
            return;
        }
        for (std::uint32_t rest = near; rest != 0; rest &= rest - 1) {
            const int e = std::countr_zero(rest);
            const int path = grid.path_of(e);
            if (grid.first_edge_of(path) == e) visit(path);
        }
    };
    return intersect_with(
        cell, grid, [&] { return meet_edges_in(cell, grid, near); }, [&](Point p) { return grid.contains(p); },
        starting_near, out);
}

bool CrossingWalk::meet_edges_in(const OrientedCell& cell, const RegionEdgeGrid& grid, std::uint32_t near) {
    const std::vector<BoundingBox>& boxes = grid.edge_boxes();
    const WidenedBox cell_box(cell.box());
    for (std::uint32_t rest = near; rest != 0; rest &= rest - 1) {
        const int e = std::countr_zero(rest);
        if (cell_box.meets(boxes[e]) && !meet_edge(cell, grid, e)) return false;
    }
    return true;
}

bool CrossingWalk::intersect(const OrientedCell& cell, const PathEdges& paths, std::span<const int> near,
                             const Containment& piece, std::vector<Point>& out) {
    const auto meet_edges = [&] {
        const std::vector<BoundingBox>& boxes = paths.edge_boxes();
        return std::all_of(near.begin(), near.end(), [&](int e) {
            return !boxes[e].overlaps(cell.box(), kContactTolerance) || meet_edge(cell, paths, e);
        });
    };
    return intersect_with(
        cell, paths, meet_edges, [&](Point p) { return piece.contains(p); }, starting_in_box(cell, paths), out);
}

bool CrossingWalk::intersect(const OrientedCell& cell, const PathEdges& paths, const MonotoneChains& chains,
                             const Containment& piece, std::vector<Point>& out) {
    return intersect_with(
        cell, paths, [&] { return meet_edges_by_chains(cell, paths, chains); },
        [&](Point p) { return piece.contains(p); }, starting_in_box(cell, paths), out);
}

bool CrossingWalk::intersect(const OrientedCell& cell, const RegionEdgeGrid& grid, const MonotoneChains& chains,
                             std::vector<Point>& out) {
    return intersect_with(
        cell, grid, [&] { return meet_edges_by_chains(cell, grid, chains); }, [&](Point p) { return grid.contains(p); },
        starting_in_box(cell, grid), out);
}

// A cell meets few crossings: sorting them by insertion costs least. Any
// order that sorts them does: equal keys make the walk decline.
void CrossingWalk::sort_crossings() {
    const auto before = [](const Crossing& p, const Crossing& q) {
        return p.cell_edge != q.cell_edge ? p.cell_edge < q.cell_edge : p.along < q.along;
    };
    if (mCrossings.size() > kFewCrossings) {
        std::sort(mCrossings.begin(), mCrossings.end(), before);
        return;
    }
    // The crossings of one region edge come in the order of the cell's
    // edges, so most are in place already.
    for (std::size_t k = 1; k < mCrossings.size(); ++k) {
        if (!before(mCrossings[k], mCrossings[k - 1])) continue;
        const Crossing crossing = mCrossings[k];
        std::size_t j = k;
        for (; j > 0 && before(crossing, mCrossings[j - 1]); --j) mCrossings[j] = mCrossings[j - 1];
        mCrossings[j] = crossing;
    }
}

// Along the cell's boundary the crossings alternate: where the region's edge
// enters the cell, the cell's boundary leaves the region, and the other way
// round; between them it stays on one side.
template <class Paths, class Meet, class Contains, class Starts>
bool CrossingWalk::intersect_with(const OrientedCell& cell, const Paths& paths, Meet meet_edges, Contains contains,
                                  Starts starts, std::vector<Point>& out) {
    out.clear();
    prepare_marks(paths.edges().size());
    mCrossings.clear();
    mCellStamp = next_stamp(mCellStamp, mCrossedStamp);
    if (!meet_edges()) return false;
    if (mCrossings.empty()) {
        if (contains(cell.vertex(0))) out = cell.points();
        return add_paths_inside(cell, paths, starts, out);
    }
    if (mCrossings.size() % 2 != 0) return false;
    sort_crossings();
    for (std::size_t k = 0; k + 1 < mCrossings.size(); ++k) {
        if (mCrossings[k].cell_edge == mCrossings[k + 1].cell_edge &&
            !(mCrossings[k].along < mCrossings[k + 1].along)) {
            return false;
        }
    }
    bool inside = !mCrossings.back().entering;
    std::size_t k = 0;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (inside) out.push_back(cell.vertex(i));
        for (; k < mCrossings.size() && mCrossings[k].cell_edge == i; ++k) {
            const Crossing& crossing = mCrossings[k];
            if (crossing.entering != inside) return false;
            out.push_back(crossing.point);
            if (crossing.entering && !walk_inside(paths, crossing.edge, out)) return false;
            inside = !crossing.entering;
        }
    }
    return add_paths_inside(cell, paths, starts, out);
}

// A path that neither crosses the cell nor comes near it lies wholly inside
// or wholly outside, as its first vertex does.
template <class Paths, class Starts>
bool CrossingWalk::add_paths_inside(const OrientedCell& cell, const Paths& paths, Starts starts,
                                    std::vector<Point>& out) const {
    bool pinched = false;
    starts([&](int path) {
        const auto crosses = [&](const Crossing& crossing) { return paths.path_of(crossing.edge) == path; };
        if (pinched || std::any_of(mCrossings.begin(), mCrossings.end(), crosses)) return;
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
