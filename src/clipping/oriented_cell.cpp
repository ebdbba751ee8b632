#include "clipping/oriented_cell.h"

#include <algorithm>
#include <cmath>

#include "clipping/boundary_edge.h"

namespace polycover {

namespace {

// Apart by rounding only, far below the contact tolerance, at any scale.
// The first test settles most pairs without the scale.
bool repeated(Point p, Point q) {
    const double dx = std::fabs(p.x - q.x);
    const double dy = std::fabs(p.y - q.y);
    if (dx + dy > 3e-13 * (1 + std::fabs(p.x) + std::fabs(p.y))) return false;
    const double limit = 1e-13 * std::max(1.0, std::max(std::fabs(p.x), std::fabs(p.y)));
    return dx <= limit && dy <= limit;
}

// Up to this magnitude of the coordinates, copies a rounding apart lie within
// the contact tolerance of each other (1e-13 of it is below 1e-9 / sqrt(2)).
constexpr double kRepeatsAreNear = 7000;

}  // namespace

template <class OnEdge>
bool OrientedCell::turn_strictly_convex(OnEdge on_edge) {
    const std::size_t n = points_.size();
    if (n < 3) return false;
    // A strictly convex cell turns one way at every corner; any other fails
    // the corner tests whichever way it is turned.
    if (orientation(points_[n - 1], points_[0], points_[1]) < 0) std::reverse(points_.begin(), points_.end());
    Point prev = points_[n - 1];
    Point here = points_[0];
    for (std::size_t i = 0; i < n; ++i) {
        const Point next = points_[i + 1 == n ? 0 : i + 1];
        const Point d = next - here;
        const double length_squared = d.dot(d);
        if (length_squared <= kContactTolerance * kContactTolerance || !(orientation(prev, here, next) > 0)) {
            return false;
        }
        on_edge(i, here, next, length_squared);
        prev = here;
        here = next;
    }
    return true;
}

// The diagram closes a cell along its box with the same corner twice, the
// copies apart by rounding only: one copy is the cell's vertex, as the
// clipper's grid makes it. Where such copies would be near neighbours, a
// strictly convex cell without near neighbours has none and is taken as it
// is, with the cell's box; any other is looked at again with its repeats
// merged.
template <class OnEdge>
bool OrientedCell::take_points(const Polygon& cell, const BoundingBox& box, OnEdge on_edge) {
    const double scale = std::max(std::max(std::fabs(box.left), std::fabs(box.right)),
                                  std::max(std::fabs(box.bottom), std::fabs(box.top)));
    if (scale <= kRepeatsAreNear) {
        points_.assign(cell.begin(), cell.end());
        if (turn_strictly_convex(on_edge)) {
            box_ = box;
            return true;
        }
    }
    points_.clear();
    for (const Point& p : cell) {
        if (points_.empty() || !repeated(points_.back(), p)) points_.push_back(p);
    }
    while (points_.size() > 1 && repeated(points_.back(), points_.front())) points_.pop_back();
    if (!turn_strictly_convex(on_edge)) return false;
    box_ = bounding_box(points_);
    return true;
}

bool OrientedCell::orient_points(const Polygon& cell, const BoundingBox& box) {
    return take_points(cell, box, [](std::size_t, Point, Point, double) {});
}

// The edges are measured in the same pass as the corners are tested.
bool OrientedCell::orient(const Polygon& cell, const BoundingBox& box) {
    // Merging repeats only drops points: the cell's count bounds the edges'.
    // The buffers only grow; entries past the cell's edges mean nothing.
    if (line_limit_.size() < cell.size()) {
        line_limit_.resize(cell.size());
        edge_boxes_.resize(cell.size());
    }
    double* const line_limits = line_limit_.data();
    BoundingBox* const edge_boxes = edge_boxes_.data();
    return take_points(cell, box, [=](std::size_t i, Point here, Point next, double length_squared) {
        line_limits[i] = kContactTolerance * kContactTolerance * length_squared;
        BoundingBox& edge_box = edge_boxes[i];
        edge_box.left = std::min(here.x, next.x);
        edge_box.right = std::max(here.x, next.x);
        edge_box.bottom = std::min(here.y, next.y);
        edge_box.top = std::max(here.y, next.y);
    });
}

}  // namespace polycover
