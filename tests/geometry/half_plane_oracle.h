#pragma once

#include <cstddef>
#include <ostream>

#include "geometry/point.h"

namespace polycover {

// Readable failure messages for points and polygons.
inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace oracle {

// Independent half-plane clip for tests: keeps the part of a convex polygon
// where a * x + b * y <= c, computed in long double without tolerances.
inline Polygon clip_below(const Polygon& polygon, long double a, long double b, long double c) {
    Polygon kept;
    const std::size_t m = polygon.size();
    for (std::size_t i = 0; i < m; ++i) {
        const Point& p = polygon[i];
        const Point& q = polygon[(i + 1) % m];
        const long double fp = a * p.x + b * p.y - c;
        const long double fq = a * q.x + b * q.y - c;
        if (fp <= 0) kept.push_back(p);
        if ((fp < 0 && fq > 0) || (fp > 0 && fq < 0)) {
            const long double t = fp / (fp - fq);
            kept.emplace_back(static_cast<double>(p.x + t * (static_cast<long double>(q.x) - p.x)),
                              static_cast<double>(p.y + t * (static_cast<long double>(q.y) - p.y)));
        }
    }
    return kept;
}

// The part of a convex polygon left of the directed line q1 -> q2.
inline Polygon clip_left_of(const Polygon& polygon, const Point& q1, const Point& q2) {
    const long double a = static_cast<long double>(q2.y) - q1.y;
    const long double b = static_cast<long double>(q1.x) - q2.x;
    return clip_below(polygon, a, b, a * q1.x + b * q1.y);
}

inline double signed_area(const Polygon& polygon) {
    double twice = 0.0;
    for (std::size_t i = 0, m = polygon.size(); i < m; ++i) {
        twice += polygon[i].det(polygon[(i + 1) % m]);
    }
    return twice / 2.0;
}

}  // namespace oracle

}  // namespace polycover
