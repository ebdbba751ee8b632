#include "problem/region.h"

#include <utility>

namespace polycover {

namespace {

// Exact arithmetic only: the test must not depend on the region's scale.
bool adds_nothing(Point before, Point vertex, Point after) {
    if (vertex == after) return true;
    const Point in = vertex - before;
    const Point out = after - vertex;
    return in.det(out) == 0.0 && in.dot(out) > 0.0;
}

}  // namespace

Region::Region(Polygon border, std::vector<Polygon> holes, bool constrained)
    : border_(std::move(border)), holes_(std::move(holes)), box_(bounding_box(border_)), constrained_(constrained) {}

const Polygon* Region::crossed_boundary(Point p) const {
    if (!p.is_in_polygon(border_)) return &border_;
    for (const Polygon& hole : holes_) {
        if (p.is_in_polygon(hole)) return &hole;
    }
    return nullptr;
}

bool Region::contains(Point p) const { return crossed_boundary(p) == nullptr; }

std::optional<EdgePoint> Region::nearest_boundary_point(Point p) const {
    const Polygon* boundary = crossed_boundary(p);
    if (boundary == nullptr) return std::nullopt;
    return nearest_edge_point(*boundary, p);
}

Point Region::projection(Point p) const {
    const std::optional<EdgePoint> nearest = nearest_boundary_point(p);
    return nearest ? nearest->point : p;
}

double Region::distance(Point p) const { return p.distance(projection(p)); }

Region Region::with_constraint(bool constrained) const { return Region(border_, holes_, constrained); }

Polygon without_redundant_vertices(Polygon ring) {
    // Dropping a vertex can make its neighbour redundant, hence the passes.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (std::size_t i = 0; i < ring.size() && ring.size() > 1;) {
            const std::size_t size = ring.size();
            if (adds_nothing(ring[(i + size - 1) % size], ring[i], ring[(i + 1) % size])) {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                dropped = true;
            } else {
                ++i;
            }
        }
    }
    return ring;
}

}  // namespace polycover
