/*
 * Decides whether a point is inside a polygon by the parity of the edges that a ray towards +x
 * crosses, with one edge test that can also be used on its own.
 */
#include "geometry/point.h"

#include <algorithm>
#include <cmath>

namespace polycover {

bool ray_counts_edge(Point p, Point a, Point b) {
    constexpr double delta = kCrossingBand;
    const double maxx = std::max(a.x, b.x);
    const double minx = std::min(a.x, b.x);
    const double maxy = std::max(a.y, b.y);
    const double miny = std::min(a.y, b.y);
    // Horizontal edges never change the crossing parity and would divide by zero below.
    if (std::fabs(maxy - miny) <= delta) return false;
    const bool in_band = miny - delta < p.y && p.y <= maxy + delta;
    if (p.x <= minx + delta) return in_band;
    // A vertical edge cannot get past this line, as p.x already exceeds minx + delta, so the slope
    // below never divides by zero.
    if (!(minx - delta < p.x && p.x < maxx + delta && in_band)) return false;
    const double kk = (b.y - a.y) / (b.x - a.x);
    const double xx = (p.y - a.y) / kk + a.x;
    return xx > p.x - delta;
}

bool Point::is_in_polygon(const std::vector<Point>& polygon) const {
    const std::size_t m = polygon.size();
    int jds = 0;
    for (std::size_t i = 0; i < m; ++i) {
        if (ray_counts_edge(*this, polygon[i], polygon[(i + 1) % m])) ++jds;
    }
    return jds % 2 == 1;
}

}  // namespace polycover
