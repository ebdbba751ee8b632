#include "penalty/local_pieces.h"

#include <algorithm>

#include "penalty/boundary_term.h"

namespace {

constexpr double contact_tolerance = 1e-9;

double orientation(Point a, Point b, Point p) { return (b - a).getDet(p - a); }

struct Bounds {
    double left, bottom, right, top;

    bool overlaps(const Bounds& o) const {
        return o.right >= left && o.left <= right && o.top >= bottom && o.bottom <= top;
    }
};

Bounds bounds_of(const Polygon& polygon) {
    Bounds b{polygon[0].x, polygon[0].y, polygon[0].x, polygon[0].y};
    for (const Point& p : polygon) {
        b.left = std::min(b.left, p.x);
        b.right = std::max(b.right, p.x);
        b.bottom = std::min(b.bottom, p.y);
        b.top = std::max(b.top, p.y);
    }
    return b;
}

// Calls visit(start, end) for every edge of a closed path.
template <class Visit>
void for_each_edge(const Polygon& path, Visit visit) {
    for (std::size_t j = 0; j < path.size(); ++j) visit(path[j], path[(j + 1) % path.size()]);
}

bool clear_of_edges(const Polygon& points, const Polygon& path) {
    bool clear = true;
    for_each_edge(path, [&](Point a, Point b) {
        const double left = std::min(a.x, b.x) - contact_tolerance;
        const double right = std::max(a.x, b.x) + contact_tolerance;
        const double bottom = std::min(a.y, b.y) - contact_tolerance;
        const double top = std::max(a.y, b.y) + contact_tolerance;
        for (const Point& p : points) {
            if (p.x < left || p.x > right || p.y < bottom || p.y > top) continue;
            if (coord_point_to_line_segment(a, b, p).getDistance(p) <= contact_tolerance) clear = false;
        }
    });
    return clear;
}

bool in_general_position(const Polygon& cell, const std::vector<const Polygon*>& near) {
    return std::all_of(near.begin(), near.end(), [&](const Polygon* path) {
        return clear_of_edges(cell, *path) && clear_of_edges(*path, cell);
    });
}

// Winding number of a closed path around p (p on no edge).
int winding(Point p, const Polygon& path) {
    int w = 0;
    for_each_edge(path, [&](Point a, Point b) {
        if (a.y <= p.y) {
            if (b.y > p.y && orientation(a, b, p) > 0) ++w;
        } else if (b.y <= p.y && orientation(a, b, p) < 0) {
            --w;
        }
    });
    return w;
}

bool inside_piece(Point p, const std::vector<const Polygon*>& near) {
    int w = 0;
    for (const Polygon* path : near) w += winding(p, *path);
    return w != 0;
}

// Appends the crossing of segments c1c2 and ab, if they cross (in general
// position they either cross properly or stay apart).
void append_crossing(Point c1, Point c2, Point a, Point b, std::vector<Point>& vertices) {
    const double d1 = orientation(a, b, c1);
    const double d2 = orientation(a, b, c2);
    if ((d1 > 0) == (d2 > 0)) return;
    if ((orientation(c1, c2, a) > 0) == (orientation(c1, c2, b) > 0)) return;
    vertices.push_back(c1 + (d1 / (d1 - d2)) * (c2 - c1));
}

}  // namespace

bool clip_cell_locally(const Polygon& cell, const std::vector<Polygon>& piece, std::vector<Point>& vertices,
                       std::vector<const Polygon*>& near) {
    near.clear();
    vertices.clear();
    if (cell.size() < 3) return false;
    // A path whose box misses the cell's adds nothing to the winding number
    // anywhere in the cell.
    const Bounds box = bounds_of(cell);
    for (const Polygon& path : piece) {
        if (!path.empty() && box.overlaps(bounds_of(path))) near.push_back(&path);
    }
    if (near.empty()) return true;
    if (!in_general_position(cell, near)) return false;
    for (const Point& v : cell) {
        if (inside_piece(v, near)) vertices.push_back(v);
    }
    for (const Polygon* path : near) {
        for (const Point& p : *path) {
            if (winding(p, cell) != 0) vertices.push_back(p);
        }
        for_each_edge(cell, [&](Point c1, Point c2) {
            for_each_edge(*path, [&](Point a, Point b) { append_crossing(c1, c2, a, b, vertices); });
        });
    }
    return true;
}
