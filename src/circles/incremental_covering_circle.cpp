#include "circles/incremental_covering_circle.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace polycover {

namespace {

// Relative size of the doubled triangle area below which three points count
// as collinear: their circumcircle is then no answer.
constexpr double kCollinear = 1e-12;

struct Disc {
    Point center;
    double squared_radius;
};

double squared_distance(const Point& p, const Point& q) {
    const Point d = p - q;
    return d.dot(d);
}

bool outside(const Disc& disc, const Point& p) { return squared_distance(p, disc.center) > disc.squared_radius; }

// The defining points' largest squared distance, so that none of them counts
// as outside through rounding.
Disc diameter_disc(const Point& a, const Point& b) {
    const Point center = 0.5 * (a + b);
    return {center, std::max(squared_distance(a, center), squared_distance(b, center))};
}

// False for (numerically) collinear points, leaving `disc` as it was.
bool circumscribed_disc(const Point& a, const Point& b, const Point& c, Disc& disc) {
    const Point ab = b - a;
    const Point ac = c - a;
    const double ab2 = ab.dot(ab);
    const double ac2 = ac.dot(ac);
    const double d = 2 * (ab.x * ac.y - ab.y * ac.x);
    if (!(std::fabs(d) > kCollinear * (ab2 + ac2))) return false;
    const Point center = a + Point((ac.y * ab2 - ab.y * ac2) / d, (ab.x * ac2 - ac.x * ab2) / d);
    disc = {center, std::max({squared_distance(a, center), squared_distance(b, center), squared_distance(c, center)})};
    return true;
}

}  // namespace

Circle incremental_covering_circle(const std::vector<Point>& points) {
    if (points.empty()) return {Point(0, 0), 0};
    Disc disc{points[0], 0};
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!outside(disc, points[i])) continue;
        disc = {points[i], 0};
        for (std::size_t j = 0; j < i; ++j) {
            if (!outside(disc, points[j])) continue;
            disc = diameter_disc(points[i], points[j]);
            for (std::size_t k = 0; k < j; ++k) {
                // A collinear point outside the diameter's disc only arises
                // from rounding: it then duplicates an end point.
                if (outside(disc, points[k])) circumscribed_disc(points[i], points[j], points[k], disc);
            }
        }
    }
    return {disc.center, std::sqrt(disc.squared_radius)};
}

}  // namespace polycover
