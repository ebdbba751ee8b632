/*
 * Cuts a polygon down by one directed line after another. Each clip edge makes one pass over what
 * the pass before left: the filtered sign test places every vertex, those certified left of the
 * line are kept, and crossings are added between neighbours on certified opposite sides. A vertex
 * of sign ZERO is dropped and brings no crossing in its place.
 */
#include "geometry/convex_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace polycover {

Sign point_is_in_half_plane(const Point& p, const Point& q1, const Point& q2) {
    // Outside these magnitudes the error bound below could underflow or the
    // products overflow, so the sign cannot be certified.
    constexpr double kLowerMagnitude = 5.0036808196096464e-147;
    constexpr double kUpperMagnitude = 1.675975991242824e+153;
    constexpr double kErrorFactor = 8.88720573725928e-16;

    const Point a = q1 - p;
    const Point b = q2 - p;
    const double cross = a.x * b.y - a.y * b.x;
    const double max1 = std::max(std::fabs(a.x), std::fabs(a.y));
    const double max2 = std::max(std::fabs(b.x), std::fabs(b.y));
    const double lower_bound_1 = std::min(max1, max2);
    const double upper_bound_1 = std::max(max1, max2);
    if (lower_bound_1 < kLowerMagnitude || upper_bound_1 > kUpperMagnitude) return ZERO;
    // The error band grows with the lengths: for a = (3, 0) and b = (0, 2) it is about 5.3e-15,
    // against a cross product of 6.
    const double eps = kErrorFactor * max1 * max2;
    if (cross > eps) return POSITIVE;
    if (cross < -eps) return NEGATIVE;
    return ZERO;
}

bool intersect_segments(const Point& p1, const Point& p2, const Point& q1, const Point& q2, Point& result) {
    const Point Vp = p2 - p1;
    const Point Vq = q2 - q1;
    const Point pq = q1 - p1;
    const double a = Vp.x;
    const double b = -Vq.x;
    const double c = Vp.y;
    const double d = -Vq.y;
    const double delta = a * d - b * c;
    if (std::fabs(delta) <= 1e-10) return false;
    // Cramer's rule for p1 + tp * Vp = q1 + tq * Vq, of which only tp is needed.
    const double tp = (pq.x * d - pq.y * b) / delta;
    result = Point((1 - tp) * p1.x + tp * p2.x, (1 - tp) * p1.y + tp * p2.y);
    return true;
}

void clip_polygon_by_half_plane(const Polygon& P, const Point& q1, const Point& q2, Polygon& result) {
    result.clear();
    if (P.empty()) return;
    if (P.size() == 1) {
        if (point_is_in_half_plane(P[0], q1, q2) == POSITIVE) result.push_back(P[0]);
        return;
    }
    Point prev_p = P.back();
    Sign prev_status = point_is_in_half_plane(prev_p, q1, q2);
    for (const Point& p : P) {
        const Sign status = point_is_in_half_plane(p, q1, q2);
        // The crossing goes in before p, which keeps the vertices in order along the outline.
        if (status != prev_status && status != ZERO && prev_status != ZERO) {
            Point crossing;
            if (intersect_segments(prev_p, p, q1, q2, crossing)) result.push_back(crossing);
        }
        if (status == POSITIVE) result.push_back(p);
        prev_p = p;
        prev_status = status;
    }
}

Polygon convex_clip_polygon(const Polygon& P, const Polygon& clip) {
    Polygon working = P;
    Polygon buffer;
    const auto m = static_cast<std::uint32_t>(clip.size());
    for (std::uint32_t i = 0; i < m; ++i) {
        const std::uint32_t j = (i + 1) % m;
        // The pass clears its result before it reads P, so the two must be separate polygons. An
        // empty clip makes no pass and P comes back whole.
        clip_polygon_by_half_plane(working, clip[i], clip[j], buffer);
        std::swap(working, buffer);
    }
    return working;
}

}  // namespace polycover
