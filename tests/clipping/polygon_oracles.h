#pragma once

// Independent checks for clipping results: signed areas, non-zero winding
// membership and order-free comparison of point sets.

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "geometry/point.h"
#include "geometry/polygon_contact.h"

namespace polycover {

// Readable failure messages for point lists.
inline void PrintTo(const Point& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }

namespace clipping_test {

inline double signed_area(const Polygon& polygon) {
    double twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        twice += polygon[i].det(polygon[(i + 1) % polygon.size()]);
    }
    return twice / 2;
}

// Counter-clockwise, its first corner on the horizontal through the centre.
inline Polygon regular_polygon(Point centre, double radius, int corners) {
    Polygon polygon;
    for (int k = 0; k < corners; ++k) {
        const double angle = 2 * 3.14159265358979323846 * k / corners;
        polygon.emplace_back(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
    }
    return polygon;
}

inline Polygon rectangle(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline Polygon reversed(const Polygon& polygon) { return Polygon(polygon.rbegin(), polygon.rend()); }

// Winding number of the closed path around p (p must not lie on the path).
inline int winding(const Polygon& path, const Point& p) {
    int w = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Point& a = path[i];
        const Point& b = path[(i + 1) % path.size()];
        const double side = (b - a).det(p - a);
        if (a.y <= p.y && b.y > p.y && side > 0) ++w;
        if (a.y > p.y && b.y <= p.y && side < 0) --w;
    }
    return w;
}

inline int winding(const std::vector<Polygon>& paths, const Point& p) {
    int w = 0;
    for (const Polygon& path : paths) w += winding(path, p);
    return w;
}

inline double distance_to_boundary(const Polygon& path, const Point& p) {
    double best = INFINITY;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Point& a = path[i];
        const Point ab = path[(i + 1) % path.size()] - a;
        const double t = std::clamp((p - a).dot(ab) / ab.dot(ab), 0.0, 1.0);
        best = std::min(best, p.distance(a + t * ab));
    }
    return best;
}

inline std::vector<Point> sorted(std::vector<Point> points) {
    std::sort(points.begin(), points.end(),
              [](const Point& p, const Point& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
    return points;
}

inline std::vector<double> sorted_areas(const std::vector<Polygon>& paths) {
    std::vector<double> areas;
    for (const Polygon& path : paths) areas.push_back(signed_area(path));
    std::sort(areas.begin(), areas.end());
    return areas;
}

// The largest distance from a point of either set to the nearest point of
// the other, when both have as many points; infinity otherwise.
inline double set_distance(const std::vector<Point>& a, const std::vector<Point>& b) {
    if (a.size() != b.size()) return std::numeric_limits<double>::infinity();
    double worst = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<Point>& from = pass == 0 ? a : b;
        const std::vector<Point>& to = pass == 0 ? b : a;
        for (const Point& p : from) {
            double nearest = std::numeric_limits<double>::infinity();
            for (const Point& q : to) nearest = std::min(nearest, p.distance(q));
            worst = std::max(worst, nearest);
        }
    }
    return worst;
}

// The cells of a placement, built independently of the diagram code: the
// bounding box cut by the bisector of the site with every other site.
inline Polygon keep_nearer(const Polygon& polygon, Point site, Point other) {
    const Point normal = other - site;
    const double offset = normal.dot(0.5 * (site + other));
    auto side = [&](Point p) { return normal.dot(p) - offset; };
    Polygon kept;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point a = polygon[i];
        const Point b = polygon[(i + 1) % polygon.size()];
        if (side(a) <= 0) kept.push_back(a);
        if ((side(a) < 0 && side(b) > 0) || (side(a) > 0 && side(b) < 0)) {
            kept.push_back(a + (side(a) / (side(a) - side(b))) * (b - a));
        }
    }
    return kept;
}

inline std::vector<Polygon> voronoi_cells(const std::vector<Point>& sites, const BoundingBox& box) {
    std::vector<Polygon> cells;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        Polygon cell{{box.left, box.bottom}, {box.right, box.bottom}, {box.right, box.top}, {box.left, box.top}};
        for (std::size_t j = 0; j < sites.size(); ++j) {
            if (j != i) cell = keep_nearer(cell, sites[i], sites[j]);
        }
        cells.push_back(cell);
    }
    return cells;
}

}  // namespace clipping_test

}  // namespace polycover
