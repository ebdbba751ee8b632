/*
 * Measures how points and segments lie to a closed path, by distances to its edges and by the
 * signs of doubled triangle areas. The sign tests carry no tolerance of their own, so near
 * contacts have to be ruled out first.
 */
#include "geometry/polygon_contact.h"

#include <algorithm>
#include <limits>

#include "geometry/segment.h"

namespace polycover {

double distance_to_segment(Point a, Point b, Point p) {
    const Point segment = b - a;
    // A zero-length edge has no direction to project onto.
    if (segment.dot(segment) == 0) return a.distance(p);
    return nearest_point_on_segment(a, b, p).distance(p);
}

bool vertices_clear_of_edges(const Polygon& points, const Polygon& path, double tolerance) {
    bool clear = true;
    for_each_edge(path, [&](Point a, Point b) {
        const double left = std::min(a.x, b.x) - tolerance;
        const double right = std::max(a.x, b.x) + tolerance;
        const double bottom = std::min(a.y, b.y) - tolerance;
        const double top = std::max(a.y, b.y) + tolerance;
        for (const Point& p : points) {
            if (p.x < left || p.x > right || p.y < bottom || p.y > top) continue;
            if (distance_to_segment(a, b, p) <= tolerance) clear = false;
        }
    });
    return clear;
}

int winding_number(Point p, const Polygon& path) {
    int w = 0;
    for_each_edge(path, [&](Point a, Point b) {
        // An edge counts its lower end but not its upper one, so a vertex level with p, between
        // two rising edges, is counted once.
        if (a.y <= p.y) {
            if (b.y > p.y && orientation(a, b, p) > 0) ++w;
        } else if (b.y <= p.y && orientation(a, b, p) < 0) {
            --w;
        }
    });
    return w;
}

std::optional<Point> segment_crossing(Point c1, Point c2, Point a, Point b) {
    const double d1 = orientation(a, b, c1);
    const double d2 = orientation(a, b, c2);
    if ((d1 > 0) == (d2 > 0)) return std::nullopt;
    if ((orientation(c1, c2, a) > 0) == (orientation(c1, c2, b) > 0)) return std::nullopt;
    // The doubled area changes linearly from c1 to c2: with d1 = 3 and d2 = -1 it vanishes at 3 /
    // 4 of the way. The sign test above keeps d1 - d2 from being zero.
    return c1 + (d1 / (d1 - d2)) * (c2 - c1);
}

}  // namespace polycover
