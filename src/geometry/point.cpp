/*
 * Decides whether a point is inside a polygon by the parity of the edges that a ray towards +x
 * crosses; an empty polygon has no crossings and holds nothing.
 */
#include "geometry/point.h"

#include <algorithm>
#include <cmath>

namespace polycover {

bool ray_counts_edge(Point p, Point a, Point b) {
    const double maxx = std::max(a.x, b.x);
    const double minx = std::min(a.x, b.x);
    const double maxy = std::max(a.y, b.y);
    const double miny = std::min(a.y, b.y);
    // Horizontal edges never change the crossing parity and would divide by zero below.
    if (std::fabs(maxy - miny) <= kCrossingBand) return false;
    const bool in_band = miny - kCrossingBand < p.y && p.y <= maxy + kCrossingBand;
    // Left of both ends the crossing can only lie ahead, so the height alone decides.
    if (p.x <= minx + kCrossingBand) return in_band;
    if (!(minx - kCrossingBand < p.x && p.x < maxx + kCrossingBand && in_band)) return false;
    // Vertical edges never get here: p.x would have to be both above and below the same abscissa
    // plus the band.
    const double slope = (b.y - a.y) / (b.x - a.x);
    const double crossing_x = (p.y - a.y) / slope + a.x;
    return crossing_x > p.x - kCrossingBand;
}

bool Point::is_in_polygon(const std::vector<Point>& polygon) const {
    const std::size_t m = polygon.size();
    int crossings = 0;
    for (std::size_t i = 0; i < m; ++i) {
        if (ray_counts_edge(*this, polygon[i], polygon[(i + 1) % m])) ++crossings;
    }
    return crossings % 2 == 1;
}

}  // namespace polycover
