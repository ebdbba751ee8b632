#include "penalty/piece_containment.h"

#include <algorithm>

namespace {

double orientation(Point a, Point b, Point p) { return (b - a).getDet(p - a); }

struct Bounds {
    double left, bottom, right, top;

    bool overlaps(Point a, Point b) const {
        return std::max(a.x, b.x) >= left && std::min(a.x, b.x) <= right && std::max(a.y, b.y) >= bottom &&
               std::min(a.y, b.y) <= top;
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

}  // namespace

bool cell_inside_piece(const Polygon& cell, const std::vector<Polygon>& piece) {
    if (cell.size() < 3 || piece.empty()) return false;
    const Bounds box = bounds_of(cell);
    for (const Polygon& path : piece) {
        for (std::size_t j = 0; j < path.size(); ++j) {
            const Point& a = path[j];
            const Point& b = path[(j + 1) % path.size()];
            if (box.overlaps(a, b) && edge_meets_cell(a, b, cell)) return false;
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
