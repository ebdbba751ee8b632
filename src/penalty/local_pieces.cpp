#include "penalty/local_pieces.h"

#include <algorithm>
#include <cmath>

#include "geometry/convex_clip.h"

namespace {

double orientation(Point a, Point b, Point p) { return (b - a).getDet(p - a); }

struct Bounds {
    double left, bottom, right, top;

    bool overlaps(const Bounds& o) const {
        return o.right >= left && o.left <= right && o.top >= bottom && o.bottom <= top;
    }
};

Bounds bounds_of(Point a, Point b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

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

// Proper crossings and every kind of contact count as meeting.
bool segments_meet(Point p1, Point p2, Point q1, Point q2) {
    const double d1 = orientation(q1, q2, p1);
    const double d2 = orientation(q1, q2, p2);
    const double d3 = orientation(p1, p2, q1);
    const double d4 = orientation(p1, p2, q2);
    return d1 * d2 <= 0 && d3 * d4 <= 0;
}

bool edge_meets_cell(Point a, Point b, const Polygon& cell) {
    for (std::size_t k = 0; k < cell.size(); ++k) {
        if (segments_meet(a, b, cell[k], cell[(k + 1) % cell.size()])) return true;
    }
    return false;
}

// Winding number of a closed path around p (p on no edge).
int winding(Point p, const Polygon& path) {
    int w = 0;
    for (std::size_t j = 0; j < path.size(); ++j) {
        const Point& a = path[j];
        const Point& b = path[(j + 1) % path.size()];
        if (a.y <= p.y) {
            if (b.y > p.y && orientation(a, b, p) > 0) ++w;
        } else if (b.y <= p.y && orientation(a, b, p) < 0) {
            --w;
        }
    }
    return w;
}

// Closer than this (as a doubled triangle area) to a line counts as on it.
constexpr double contact_tolerance = 1e-12;

// True when no vertex of either polygon lies on (or within the tolerance of)
// an edge line of the other, so that half-plane clipping meets no vertex it
// would have to drop.
bool in_general_position(const Polygon& cell, const Polygon& path) {
    const auto clear_of_lines = [](const Polygon& points, const Polygon& lines) {
        for (std::size_t j = 0; j < lines.size(); ++j) {
            const Point& a = lines[j];
            const Point& b = lines[(j + 1) % lines.size()];
            for (const Point& p : points) {
                if (std::fabs(orientation(a, b, p)) <= contact_tolerance) return false;
            }
        }
        return true;
    };
    return clear_of_lines(cell, path) && clear_of_lines(path, cell);
}

bool convex_counter_clockwise(const Polygon& path) {
    const std::size_t m = path.size();
    if (m < 3) return false;
    for (std::size_t j = 0; j < m; ++j) {
        if (!(orientation(path[j], path[(j + 1) % m], path[(j + 2) % m]) > 0)) return false;
    }
    return true;
}

// Vertices a convex cell and a convex path in general position give their
// intersection: the vertices of each strictly inside the other, and one per
// proper crossing of their edges.
std::size_t intersection_vertex_count(const Polygon& cell, const Polygon& path) {
    std::size_t count = 0;
    for (const Point& v : cell) count += winding(v, path) != 0;
    for (const Point& p : path) count += winding(p, cell) != 0;
    for (std::size_t k = 0; k < cell.size(); ++k) {
        for (std::size_t j = 0; j < path.size(); ++j) {
            count += segments_meet(cell[k], cell[(k + 1) % cell.size()], path[j], path[(j + 1) % path.size()]);
        }
    }
    return count;
}

}  // namespace

bool cell_inside_piece(const Polygon& cell, const std::vector<Polygon>& piece) {
    if (cell.size() < 3 || piece.empty()) return false;
    const Bounds box = bounds_of(cell);
    for (const Polygon& path : piece) {
        for (std::size_t j = 0; j < path.size(); ++j) {
            const Point& a = path[j];
            const Point& b = path[(j + 1) % path.size()];
            if (box.overlaps(bounds_of(a, b)) && edge_meets_cell(a, b, cell)) return false;
        }
    }
    // No boundary of the piece meets the cell, so every path lies wholly
    // inside the cell or wholly outside it, and the cell wholly on one side of
    // each path. A path inside the cell (a hole, or a piece smaller than the
    // cell) means the cell is cut; otherwise any cell vertex tells the side.
    int w = 0;
    for (const Polygon& path : piece) {
        if (path.empty()) continue;
        if (winding(path[0], cell) != 0) return false;
        w += winding(cell[0], path);
    }
    return w != 0;
}

bool clip_cell_locally(const Polygon& cell, const std::vector<Polygon>& piece, std::vector<Point>& vertices,
                       std::vector<Polygon>& near) {
    near.clear();
    vertices.clear();
    if (cell.size() < 3) return false;
    // A path whose box misses the cell's adds nothing to the winding number
    // anywhere in the cell.
    const Bounds box = bounds_of(cell);
    for (const Polygon& path : piece) {
        if (!path.empty() && box.overlaps(bounds_of(path))) near.push_back(path);
    }
    if (near.empty()) return true;
    if (cell_inside_piece(cell, near)) {
        vertices = cell;
        return true;
    }
    if (near.size() == 1 && convex_counter_clockwise(near[0]) && in_general_position(cell, near[0])) {
        // Half-plane clipping skips a crossing of nearly parallel edges; the
        // count of the vertices the intersection must have catches that.
        vertices = convex_clip_polygon(cell, near[0]);
        if (vertices.size() == intersection_vertex_count(cell, near[0])) return true;
        vertices.clear();
    }
    return false;
}
