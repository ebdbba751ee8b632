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

// Only an edge whose box, grown by the tolerance, holds a vertex can come
// within the tolerance of it; twice the tolerance leaves room for the
// rounding of the distance. With the edges in the order of their boxes' left
// ends, a vertex looks only at those that begin no further left of it than
// the widest box is wide, so that a piece of a long border is not compared
// edge by edge with itself.
void mark_pinched_vertices(std::vector<BoundaryEdge>& edges) {
    constexpr double kMargin = 2 * kContactTolerance;
    const auto left = [](const BoundaryEdge& e) { return std::min(e.a.x, e.b.x); };
    std::vector<const BoundaryEdge*> by_left;
    by_left.reserve(edges.size());
    double widest = 0;
    for (const BoundaryEdge& e : edges) {
        by_left.push_back(&e);
        widest = std::max(widest, std::fabs(e.b.x - e.a.x));
    }
    std::sort(by_left.begin(), by_left.end(),
              [&](const BoundaryEdge* p, const BoundaryEdge* q) { return left(*p) < left(*q); });
    for (BoundaryEdge& edge : edges) {
        const Point v = edge.a;
        auto other = std::lower_bound(by_left.begin(), by_left.end(), v.x - widest - kMargin,
                                      [&](const BoundaryEdge* e, double x) { return left(*e) < x; });
        edge.pinched = false;
        for (; other != by_left.end() && left(**other) <= v.x + kMargin && !edge.pinched; ++other) {
            const BoundaryEdge& o = **other;
            const bool near = std::max(o.a.x, o.b.x) >= v.x - kMargin && std::min(o.a.y, o.b.y) <= v.y + kMargin &&
                              std::max(o.a.y, o.b.y) >= v.y - kMargin;
            edge.pinched = near && pinches(edge, o);
        }
    }
}

}  // namespace polycover
