#include "circles/farthest_point_covering_circle.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>

#include "circles/disc.h"

namespace polycover {

namespace {

// The points, by their index in the input, that fix a disc: one point, the
// two ends of a diameter, or three points on its circle.
struct Support {
    std::size_t index[3];
    int count;
};

struct SupportedDisc {
    Disc disc;
    Support support;
};

// The first of the points farthest from `center`, with its squared distance.
// Every step of the search runs this over all the points, so it takes them
// two at a time, one per lane, each lane rounding as squared_distance does;
// a pair that brings no farther point costs one comparison.
std::size_t farthest_index(const std::vector<Point>& points, const Point& center, double& farthest) {
    // Walked by pointer, the index taken only when the farthest changes: the
    // loop then steps one variable, not three.
    const Point* const first = points.data();
    const Point* const last = first + points.size();
    const Point* found = first;
    farthest = squared_distance(*first, center);
    const Lanes center_x{center.x, center.x};
    const Lanes center_y{center.y, center.y};
    const Point* p = first + 1;
    for (; last - p >= 2; p += 2) {
        const Lanes dx = Lanes{p[0].x, p[1].x} - center_x;
        const Lanes dy = Lanes{p[0].y, p[1].y} - center_y;
        const Lanes d = dx * dx + dy * dy;
        if (!any_lane(d > Lanes{farthest, farthest})) continue;
        if (d[0] > farthest) {
            farthest = d[0];
            found = p;
        }
        if (d[1] > farthest) {
            farthest = d[1];
            found = p + 1;
        }
    }
    if (p != last && squared_distance(*p, center) > farthest) {
        farthest = squared_distance(*p, center);
        found = p;
    }
    return static_cast<std::size_t>(found - first);
}

// Smallest disc holding the support points with point q on its circle: the
// incremental construction with q fixed on the boundary.
SupportedDisc with_point_on_circle(const std::vector<Point>& points, std::size_t q, const Support& support) {
    const Point& fixed = points[q];
    SupportedDisc next{{fixed, 0}, {{q, 0, 0}, 1}};
    for (int a = 0; a < support.count; ++a) {
        const std::size_t s = support.index[a];
        if (!outside(next.disc, points[s])) continue;
        next = {diameter_disc(fixed, points[s]), {{q, s, 0}, 2}};
        for (int b = 0; b < a; ++b) {
            const std::size_t t = support.index[b];
            if (outside(next.disc, points[t]) && circumscribed_disc(fixed, points[s], points[t], next.disc)) {
                next.support = {{q, s, t}, 3};
            }
        }
    }
    return next;
}

// The disc through three support points as the incremental construction over
// the points in input order computes it, the latest point first: wherever
// the two routes find the same support they agree to the last bit. (The
// diameter's disc does not depend on the order of its ends.)
Disc in_input_order(const std::vector<Point>& points, const SupportedDisc& found) {
    if (found.support.count < 3) return found.disc;
    std::size_t index[3] = {found.support.index[0], found.support.index[1], found.support.index[2]};
    std::sort(index, index + 3, std::greater<>());
    Disc disc = found.disc;
    circumscribed_disc(points[index[0]], points[index[1]], points[index[2]], disc);
    return disc;
}

}  // namespace

// Each step puts the point farthest outside the disc on the circle of the
// smallest disc holding it and the current support, so the disc grows at
// every step and no support comes back: the search ends when no point lies
// outside, with the smallest disc of all the points.
Circle farthest_point_covering_circle(const std::vector<Point>& points) {
    SupportedDisc current{{points[0], 0}, {{0, 0, 0}, 1}};
    for (;;) {
        double farthest = 0;
        const std::size_t q = farthest_index(points, current.disc.center, farthest);
        if (!(farthest > current.disc.squared_radius)) break;
        const SupportedDisc next = with_point_on_circle(points, q, current.support);
        // Only rounding leaves a point outside a disc it cannot enlarge.
        if (!(next.disc.squared_radius > current.disc.squared_radius)) break;
        current = next;
    }
    const Disc disc = in_input_order(points, current);
    return {disc.center, std::sqrt(disc.squared_radius)};
}

}  // namespace polycover
