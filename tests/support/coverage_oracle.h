#pragma once

// An exact covering radius computed without the solver's diagram, clipper or
// point-in-polygon test, for checking what the solver writes. The distance to
// the nearest centre is largest over the region at a vertex of the region, at
// a point of a boundary edge equidistant from two centres, or at a point
// equidistant from three centres; every such candidate in the region is
// evaluated against all centres. O(n^3 + n^2 * edges): for small placements.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "geometry/point.h"

namespace polycover::test_support {

struct Farthest {
    double radius;
    Point witness;
};

namespace oracle_detail {

inline bool on_segment(Point p, Point a, Point b, double tolerance) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y) <= tolerance;
}

// Even-odd crossing count; points on an edge count as inside.
inline bool inside_or_on(const std::vector<Point>& ring, Point p, double tolerance) {
    bool inside = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Point a = ring[i], b = ring[j];
        if (on_segment(p, a, b, tolerance)) return true;
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

inline bool in_region(const std::vector<Point>& border, const std::vector<std::vector<Point>>& holes, Point p,
                      double tolerance) {
    if (!inside_or_on(border, p, tolerance)) return false;
    for (const auto& hole : holes) {
        bool on_edge = false;
        for (std::size_t i = 0, j = hole.size() - 1; i < hole.size(); j = i++) {
            if (on_segment(p, hole[i], hole[j], tolerance)) on_edge = true;
        }
        if (!on_edge && inside_or_on(hole, p, tolerance)) return false;
    }
    return true;
}

inline double nearest(const std::vector<Point>& centres, Point p) {
    double best = std::numeric_limits<double>::infinity();
    for (const Point& c : centres) best = std::min(best, std::hypot(c.x - p.x, c.y - p.y));
    return best;
}

}  // namespace oracle_detail

inline Farthest brute_force_covering_radius(const std::vector<Point>& border,
                                            const std::vector<std::vector<Point>>& holes,
                                            const std::vector<Point>& centres) {
    using namespace oracle_detail;
    double extent = 0;
    for (const Point& p : border) extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
    const double tolerance = 1e-12 * std::max(extent, 1.0);
    std::vector<std::vector<Point>> rings{border};
    rings.insert(rings.end(), holes.begin(), holes.end());

    Farthest farthest{0.0, border.front()};
    auto consider = [&](Point p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !in_region(border, holes, p, tolerance)) return;
        const double d = nearest(centres, p);
        if (d > farthest.radius) farthest = {d, p};
    };
    for (const auto& ring : rings) {
        for (const Point& v : ring) consider(v);
    }
    for (std::size_t i = 0; i < centres.size(); ++i) {
        for (std::size_t j = i + 1; j < centres.size(); ++j) {
            const Point a = centres[i], b = centres[j];
            // Bisector: points p with (b - a) . p = (|b|^2 - |a|^2) / 2.
            const double nx = b.x - a.x, ny = b.y - a.y;
            const double c = (b.x * b.x + b.y * b.y - a.x * a.x - a.y * a.y) / 2;
            for (const auto& ring : rings) {
                for (std::size_t e = 0; e < ring.size(); ++e) {
                    const Point s = ring[e], t = ring[(e + 1) % ring.size()];
                    const double fs = nx * s.x + ny * s.y - c, ft = nx * t.x + ny * t.y - c;
                    if ((fs > 0 && ft > 0) || (fs < 0 && ft < 0) || fs == ft) continue;
                    const double u = fs / (fs - ft);
                    consider(Point(s.x + u * (t.x - s.x), s.y + u * (t.y - s.y)));
                }
            }
            for (std::size_t k = j + 1; k < centres.size(); ++k) {
                const Point q = centres[k];
                const double d = 2 * (a.x * (b.y - q.y) + b.x * (q.y - a.y) + q.x * (a.y - b.y));
                if (d == 0) continue;
                const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, q2 = q.x * q.x + q.y * q.y;
                consider(Point((a2 * (b.y - q.y) + b2 * (q.y - a.y) + q2 * (a.y - b.y)) / d,
                               (a2 * (q.x - b.x) + b2 * (a.x - q.x) + q2 * (b.x - a.x)) / d));
            }
        }
    }
    return farthest;
}

}  // namespace polycover::test_support
