#pragma once

#include <algorithm>
#include <cmath>

#include "geometry/lanes.h"
#include "geometry/point.h"

namespace polycover {

// A circle kept by its squared radius, as the covering-circle constructions
// build it: containment tests then need no square root.
struct Disc {
    Point center;
    double squared_radius;
};

// Both differences and squares at once, in one pair of lanes: the passes
// that test every point of a cell against a disc run on it.
inline double squared_distance(const Point& p, const Point& q) {
    Lanes d = Lanes{p.x, p.y} - Lanes{q.x, q.y};
    d *= d;
    return d[0] + d[1];
}

inline bool outside(const Disc& disc, const Point& p) { return squared_distance(p, disc.center) > disc.squared_radius; }

// The disc with a and b at the ends of a diameter. Its squared radius is the
// larger of the two ends', so that neither counts as outside through rounding.
inline Disc diameter_disc(const Point& a, const Point& b) {
    const Point center = 0.5 * (a + b);
    return {center, std::max(squared_distance(a, center), squared_distance(b, center))};
}

// Relative size of the doubled triangle area below which three points count
// as collinear: their circumcircle is then no answer.
inline constexpr double kCollinear = 1e-12;

// The disc through a, b and c, its squared radius the largest of the three,
// in `disc`. False for (numerically) collinear points, leaving `disc` as it
// was. Rounding makes the result depend on which point comes first.
inline bool circumscribed_disc(const Point& a, const Point& b, const Point& c, Disc& disc) {
    const Point ab = b - a;
    const Point ac = c - a;
    const double ab2 = squared_distance(b, a);
    const double ac2 = squared_distance(c, a);
    const double d = 2 * (ab.x * ac.y - ab.y * ac.x);
    if (!(std::fabs(d) > kCollinear * (ab2 + ac2))) return false;
    const Point center(a.x + (ac.y * ab2 - ab.y * ac2) / d, a.y + (ab.x * ac2 - ac.x * ab2) / d);
    disc = {center, std::max({squared_distance(a, center), squared_distance(b, center), squared_distance(c, center)})};
    return true;
}

}  // namespace polycover
