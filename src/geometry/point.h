#pragma once

#include <cmath>
#include <vector>

namespace polycover {

// The one geometric value type: a position (centre, vertex, lattice point) or
// a plane vector (difference, basis vector, gradient pair). Arithmetic and
// equality are exact; tolerances belong to the operations that need them.
class Point {
public:
    double x;
    double y;

    Point(double x = 0.0, double y = 0.0) : x(x), y(y) {}

    Point& operator+=(const Point& q) {
        x += q.x;
        y += q.y;
        return *this;
    }
    Point& operator-=(const Point& q) {
        x -= q.x;
        y -= q.y;
        return *this;
    }
    Point& operator*=(double t) {
        x *= t;
        y *= t;
        return *this;
    }

    bool operator==(const Point& q) const { return x == q.x && y == q.y; }
    bool operator!=(const Point& q) const { return !(*this == q); }

    Point orthogonal() const { return Point(-y, x); }
    double dot(const Point& q) const { return x * q.x + y * q.y; }
    // Inline: the penalties take them for every cell vertex.
    double norm() const { return std::sqrt(x * x + y * y); }
    double distance(const Point& q) const { return Point(x - q.x, y - q.y).norm(); }
    double det(const Point& q) const { return x * q.y - y * q.x; }

    // Crossing count of a ray towards +x with a 1e-10 tolerance band. The band
    // makes the right, bottom and top edges of an axis-aligned box count as
    // inside and the left edge as outside. A ray through a vertex whose two
    // edges lie on either side of it counts both edges (the centre of a
    // diamond is outside). Called per centre in every penalty evaluation, so
    // the polygon is read in place, never copied.
    bool is_in_polygon(const std::vector<Point>& polygon) const;
};

using Polygon = std::vector<Point>;

inline constexpr double kTwoPi = 6.283185307179586;

// The tolerance band of Point::is_in_polygon: only edges whose y-range,
// widened by it, holds the point's y can count.
inline constexpr double kCrossingBand = 1e-10;

// Whether Point::is_in_polygon counts edge ab among the crossings of the ray
// from p: a polygon's count is the sum over its edges, so an index of edges
// by height gives the same answer from the edges near p's height only.
bool ray_counts_edge(Point p, Point a, Point b);

inline Point operator+(Point p, const Point& q) { return p += q; }
inline Point operator-(Point p, const Point& q) { return p -= q; }
inline Point operator*(double t, Point p) { return p *= t; }
inline Point operator*(Point p, double t) { return p *= t; }

}  // namespace polycover
