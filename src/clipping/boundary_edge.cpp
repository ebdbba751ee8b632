#include "clipping/boundary_edge.h"

#include <algorithm>
#include <cmath>

#include "geometry/polygon_contact.h"

namespace polycover {

double doubled_area(const Polygon& path) {
    if (path.empty()) return 0;
    // The terms in the order of the edges, the closing one last.
    double area = 0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) area += path[i].det(path[i + 1]);
    return area + path.back().det(path.front());
}

void append_directed_edges(const Polygon& path, std::vector<BoundaryEdge>& edges) {
    const std::size_t n = path.size();
    for (std::size_t i = 0; i < n; ++i) edges.push_back({path[(i + n - 1) % n], path[i], path[(i + 1) % n]});
}

bool append_boundary_edges(const Polygon& path, bool hole, std::vector<BoundaryEdge>& edges) {
    const std::size_t n = path.size();
    const bool counter_clockwise = doubled_area(path) > 0;
    if (counter_clockwise != hole) {
        append_directed_edges(path, edges);
        return false;
    }
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = n - 1 - k;
        edges.push_back({path[(i + 1) % n], path[i], path[(i + n - 1) % n]});
    }
    return true;
}

bool pinches(const BoundaryEdge& edge, const BoundaryEdge& other) {
    // a's own edges: the one starting and the one ending there.
    if (&edge == &other ||
        (other.b.x == edge.a.x && other.b.y == edge.a.y && other.a.x == edge.prev.x && other.a.y == edge.prev.y)) {
        return false;
    }
    return distance_to_segment(other.a, other.b, edge.a) <= kContactTolerance;
}

namespace {

// The edges of one sweep axis in the order of their boxes' low ends along
// it, and the longest extent along it among them.
struct AxisSweep {
    bool along_x;
    std::vector<const BoundaryEdge*> edges;
    double longest = 0;

    double low(const BoundaryEdge& e) const { return along_x ? std::min(e.a.x, e.b.x) : std::min(e.a.y, e.b.y); }
    void add(const BoundaryEdge& e) {
        edges.push_back(&e);
        longest = std::max(longest, along_x ? std::fabs(e.b.x - e.a.x) : std::fabs(e.b.y - e.a.y));
    }
    void sort() {
        std::sort(edges.begin(), edges.end(), [this](const BoundaryEdge* p, const BoundaryEdge* q) {
            return low(*p) < low(*q);
        });
    }
    // Whether an edge whose box, grown by `margin`, holds edge.a comes within
    // the contact tolerance of it.
    bool pinched(const BoundaryEdge& edge, double margin) const {
        const Point v = edge.a;
        const double at = along_x ? v.x : v.y;
        auto other = std::lower_bound(edges.begin(), edges.end(), at - longest - margin,
                                      [this](const BoundaryEdge* e, double c) { return low(*e) < c; });
        for (; other != edges.end() && low(**other) <= at + margin; ++other) {
            const BoundaryEdge& o = **other;
            const bool near = std::max(o.a.x, o.b.x) >= v.x - margin && std::min(o.a.x, o.b.x) <= v.x + margin &&
                              std::max(o.a.y, o.b.y) >= v.y - margin && std::min(o.a.y, o.b.y) <= v.y + margin;
            if (near && pinches(edge, o)) return true;
        }
        return false;
    }
};

}  // namespace

// Only an edge whose box, grown by the tolerance, holds a vertex can come
// within the tolerance of it; twice the tolerance leaves room for the
// rounding of the distance. Each edge is swept along the axis its box is
// narrower on, in the order of its box's low end there, so that a vertex
// looks only at the edges that begin no further before it than the longest
// of them is long along that axis: a piece of a long border is not compared
// edge by edge with itself, nor a border with every edge of the box sides
// its local pieces are cut along.
void mark_pinched_vertices(std::vector<BoundaryEdge>& edges) {
    constexpr double kMargin = 2 * kContactTolerance;
    AxisSweep tall{true, {}, 0.0};
    AxisSweep wide{false, {}, 0.0};
    for (const BoundaryEdge& e : edges) {
        if (std::fabs(e.b.x - e.a.x) <= std::fabs(e.b.y - e.a.y)) {
            tall.add(e);
        } else {
            wide.add(e);
        }
    }
    tall.sort();
    wide.sort();
    for (BoundaryEdge& edge : edges) edge.pinched = tall.pinched(edge, kMargin) || wide.pinched(edge, kMargin);
}

double region_area(const Region& region) {
    double twice = 0;
    region.for_each_ring([&](const Polygon& ring, bool hole) {
        const double ring_twice = std::fabs(doubled_area(ring));
        twice = hole ? twice - ring_twice : twice + ring_twice;
    });
    return twice / 2;
}

}  // namespace polycover
