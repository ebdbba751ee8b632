#pragma once

// Slow, obviously correct answers that the covering-circle routines are
// checked against, and the seeded point sets they are checked on.

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "geometry/point.h"

namespace polycover {

namespace circles_test {

inline double covering_radius(const std::vector<Point>& points, const Point& centre) {
    double r = 0;
    for (const Point& p : points) r = std::max(r, p.distance(centre));
    return r;
}

struct Circle {
    Point center;
    double radius;
};

// Smallest of all circles through two points (as diameter) or three points
// (circumcircle) that contain every point; one point gives radius 0.
inline Circle brute_force_mcc(const std::vector<Point>& points) {
    Circle best{points[0], std::numeric_limits<double>::infinity()};
    const auto consider = [&](const Point& c) {
        const double r = covering_radius(points, c);
        if (r < best.radius) best = {c, r};
    };
    const std::size_t n = points.size();
    if (n == 1) consider(points[0]);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const Point& a = points[i];
            const Point& b = points[j];
            consider(0.5 * (a + b));
            for (std::size_t k = j + 1; k < n; ++k) {
                const Point& c = points[k];
                const double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
                if (std::fabs(d) < 1e-12) continue;
                const double a2 = a.dot(a), b2 = b.dot(b), c2 = c.dot(c);
                consider(Point((a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
                               (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d));
            }
        }
    }
    return best;
}

// The smallest circle's radius for points far from the origin or tiny
// against their distance from it. The brute force's circumcentres lose their
// digits far from the origin and take tiny triangles for collinear ones, so
// it gets the points moved next to the origin and scaled to unit size.
inline double smallest_radius(const std::vector<Point>& points) {
    double size = 0;
    for (const Point& p : points) size = std::max(size, p.distance(points.front()));
    if (size == 0) return 0;
    std::vector<Point> moved;
    for (const Point& p : points) moved.push_back((1 / size) * (p - points.front()));
    return size * brute_force_mcc(moved).radius;
}

// Least largest distance from a point of segment [a, b] to the points: the
// largest distance is convex along the segment, so ternary search finds it.
inline Circle segment_minimax(const Point& a, const Point& b, const std::vector<Point>& points) {
    const auto at = [&](double t) { return a + t * (b - a); };
    double lo = 0, hi = 1;
    for (int it = 0; it < 200; ++it) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (covering_radius(points, at(m1)) < covering_radius(points, at(m2)))
            hi = m2;
        else
            lo = m1;
    }
    Circle best{at(lo), covering_radius(points, at(lo))};
    for (const Point& end : {a, b}) {
        const double r = covering_radius(points, end);
        if (r < best.radius) best = {end, r};
    }
    return best;
}

inline double distance_to_segment(const Point& a, const Point& b, const Point& p) {
    const Point ab = b - a;
    const double t = std::clamp((p - a).dot(ab) / ab.dot(ab), 0.0, 1.0);
    return p.distance(a + t * ab);
}

// The point-set families the covering routines must get right.
enum class Family { Uniform, WithDuplicates, Collinear, Cocircular, IntegerGrid, Clustered };

inline std::vector<Point> random_points(std::mt19937_64& rng, Family family, int count) {
    std::uniform_real_distribution<double> u(-5, 5);
    std::uniform_real_distribution<double> angle(0, 2 * M_PI);
    std::vector<Point> points;
    const Point origin(u(rng), u(rng));
    const Point direction(std::cos(angle(rng)), std::sin(angle(rng)));
    const double r = 0.5 + std::fabs(u(rng));
    for (int i = 0; i < count; ++i) {
        switch (family) {
        case Family::Uniform: points.emplace_back(u(rng), u(rng)); break;
        case Family::WithDuplicates:
            if (i > 0 && rng() % 3 == 0)
                points.push_back(points[rng() % points.size()]);
            else
                points.emplace_back(u(rng), u(rng));
            break;
        case Family::Collinear: points.push_back(origin + u(rng) * direction); break;
        case Family::Cocircular: {
            const double t = angle(rng);
            points.emplace_back(origin.x + r * std::cos(t), origin.y + r * std::sin(t));
            break;
        }
        case Family::IntegerGrid:
            points.emplace_back(static_cast<double>(rng() % 5), static_cast<double>(rng() % 5));
            break;
        case Family::Clustered: points.push_back(origin + Point(0.01 * u(rng), 0.01 * u(rng))); break;
        }
    }
    return points;
}

inline const char* family_name(Family family) {
    switch (family) {
    case Family::Uniform: return "uniform";
    case Family::WithDuplicates: return "with duplicates";
    case Family::Collinear: return "collinear";
    case Family::Cocircular: return "cocircular";
    case Family::IntegerGrid: return "integer grid";
    case Family::Clustered: return "clustered";
    }
    return "";
}

constexpr Family kFamilies[] = {Family::Uniform,    Family::WithDuplicates, Family::Collinear,
                                Family::Cocircular, Family::IntegerGrid,    Family::Clustered};

}  // namespace circles_test

}  // namespace polycover
