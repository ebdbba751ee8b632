#include "geometry/point.h"

#include <algorithm>
#include <cmath>

namespace polycover {

double Point::getNorm() const { return std::sqrt(x * x + y * y); }

double Point::getDistance(const Point& q) const { return (*this - q).getNorm(); }

bool Point::is_in_polygon(const std::vector<Point>& polygon) const {
    constexpr double delta = 1e-10;
    const std::size_t m = polygon.size();
    int jds = 0;
    for (std::size_t i = 0; i < m; ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % m];
        const double maxx = std::max(a.x, b.x);
        const double minx = std::min(a.x, b.x);
        const double maxy = std::max(a.y, b.y);
        const double miny = std::min(a.y, b.y);
        // Horizontal edges never change the crossing parity and would divide by zero below.
        if (std::fabs(maxy - miny) <= delta) continue;
        const bool in_band = miny - delta < y && y <= maxy + delta;
        if (x <= minx + delta) {
            if (in_band) ++jds;
        } else if (minx - delta < x && x < maxx + delta && in_band) {
            const double kk = (b.y - a.y) / (b.x - a.x);
            const double xx = (y - a.y) / kk + a.x;
            if (xx > x - delta) ++jds;
        }
    }
    return jds % 2 == 1;
}

}  // namespace polycover
