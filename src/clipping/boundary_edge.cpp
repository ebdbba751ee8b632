#include "clipping/boundary_edge.h"

#include "geometry/polygon_contact.h"

namespace polycover {

double doubled_area(const Polygon& path) {
    double area = 0;
    for (std::size_t i = 0; i < path.size(); ++i) area += path[i].getDet(path[(i + 1) % path.size()]);
    return area;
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

int ray_crossing(const BoundaryEdge& edge, Point p) {
    const Point a = edge.a;
    const Point b = edge.b;
    if (a.y <= p.y) return b.y > p.y && orientation(a, b, p) > 0 ? 1 : 0;
    return b.y <= p.y && orientation(a, b, p) < 0 ? -1 : 0;
}

bool pinches(const BoundaryEdge& edge, const BoundaryEdge& other) {
    // a's own edges: the one starting and the one ending there.
    if (&edge == &other ||
        (other.b.x == edge.a.x && other.b.y == edge.a.y && other.a.x == edge.prev.x && other.a.y == edge.prev.y)) {
        return false;
    }
    return distance_to_segment(other.a, other.b, edge.a) <= kContactTolerance;
}

void mark_pinched_vertices(std::vector<BoundaryEdge>& edges) {
    for (BoundaryEdge& edge : edges) {
        edge.pinched = false;
        for (const BoundaryEdge& other : edges) {
            if (pinches(edge, other)) {
                edge.pinched = true;
                break;
            }
        }
    }
}

}  // namespace polycover
