#pragma once

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "geometry/lanes.h"
#include "geometry/point.h"

namespace polycover {

// Floating-point predicates for how two polygons meet. Shortcuts past the
// polygon clipper first make sure that no vertex of one lies within a
// tolerance of an edge of the other (where the clipper's rounding decides);
// only then are plain crossings and winding numbers trustworthy.

// Closer than this, the clipper's rounding decides how two polygons meet, so
// shortcuts past the clipper stay clear of such contacts.
inline constexpr double kContactTolerance = 1e-9;

// Axis-aligned bounds; an empty box has infinite, inverted bounds.
struct BoundingBox {
    double left;
    double bottom;
    double right;
    double top;

    // Inline, as the box tests below: cells and edges make one per call.
    BoundingBox()
        : left(std::numeric_limits<double>::infinity()),
          bottom(std::numeric_limits<double>::infinity()),
          right(-std::numeric_limits<double>::infinity()),
          top(-std::numeric_limits<double>::infinity()) {}
    void add(Point p) {
        left = std::min(left, p.x);
        bottom = std::min(bottom, p.y);
        right = std::max(right, p.x);
        top = std::max(top, p.y);
    }
    void add(const Polygon& path) {
        for (const Point& p : path) add(p);
    }
    // Boxes closer than the margin count as overlapping. NaN bounds overlap
    // everything, so that such input is never taken for clear of anything.
    // Inline: the edge searches test it for every edge they list.
    // Whether p lies in the box widened by the margin.
    bool holds(Point p, double margin = 0) const {
        return p.x >= left - margin && p.x <= right + margin && p.y >= bottom - margin && p.y <= top + margin;
    }
    bool overlaps(const BoundingBox& other, double margin = 0) const {
        return !(other.left > right + margin || left > other.right + margin || other.bottom > top + margin ||
                 bottom > other.top + margin);
    }
};

inline BoundingBox bounding_box(const Polygon& path) {
    BoundingBox box;
    box.add(path);
    return box;
}

// The path's box into `box`, and whether all its coordinates are finite:
// x - x is zero for those only, so that one pass over the points finds both.
// Every cell of every evaluation is measured so: x and y go side by side in
// lanes that choose as add does (the new coordinate only when it lies
// strictly beyond the bound), so that the box is the same to the bit.
inline bool finite_bounding_box(const Polygon& path, BoundingBox& box) {
    Lanes low{box.left, box.bottom};
    Lanes high{box.right, box.top};
    Lanes zero{0, 0};
    for (const Point& p : path) {
        const Lanes at{p.x, p.y};
        low = lane_min(at, low);
        high = lane_max(at, high);
        zero += at - at;
    }
    box.left = low[0];
    box.bottom = low[1];
    box.right = high[0];
    box.top = high[1];
    return zero[0] + zero[1] == 0;
}

// Whether two points lie within the contact tolerance of each other.
inline bool within_contact_tolerance(Point p, Point q) {
    const Point d = p - q;
    return d.dot(d) <= kContactTolerance * kContactTolerance;
}

// Twice the signed area of the triangle a, b, p: positive when p lies left of
// the directed line a -> b.
inline double orientation(Point a, Point b, Point p) { return (b - a).det(p - a); }

// The least and the greatest doubled area d x (v - a) over the points v of
// the box: the area is linear in v, so each is taken at the corner its
// gradient picks.
struct AreaRange {
    double least;
    double greatest;
};
inline AreaRange doubled_area_range(Point a, Point d, const BoundingBox& box) {
    const double low_x = d.y > 0 ? box.right : box.left;
    const double high_x = d.y > 0 ? box.left : box.right;
    const double low_y = d.x > 0 ? box.bottom : box.top;
    const double high_y = d.x > 0 ? box.top : box.bottom;
    return {d.x * (low_y - a.y) - d.y * (low_x - a.x), d.x * (high_y - a.y) - d.y * (high_x - a.x)};
}

// Calls visit(start, end) for every edge of a closed path.
template <class Visit>
void for_each_edge(const Polygon& path, Visit visit) {
    for (std::size_t j = 0; j < path.size(); ++j) visit(path[j], path[(j + 1) % path.size()]);
}

// Distance from p to the closed segment ab.
double distance_to_segment(Point a, Point b, Point p);

// True when no point of `points` lies within `tolerance` of an edge of the
// closed path.
bool vertices_clear_of_edges(const Polygon& points, const Polygon& path, double tolerance);

// Winding number of a closed path around p; p must lie on no edge.
int winding_number(Point p, const Polygon& path);

// The crossing of segments c1c2 and ab when they cross. Meant for segments in
// general position (no endpoint on or near the other segment), where they
// either cross properly or stay apart.
std::optional<Point> segment_crossing(Point c1, Point c2, Point a, Point b);

}  // namespace polycover
