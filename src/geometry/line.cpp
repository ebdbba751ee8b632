/*
 * Works on lines given by two points, through dot products, determinants and interpolation.
 * Nothing but the bisector crossing tests for a degenerate case; elsewhere coinciding points lead
 * to a division by zero.
 */
#include "geometry/line.h"

#include <cmath>
#include <utility>

namespace polycover {

namespace {

// Determinants and abscissa differences this small count as zero.
constexpr double kNearlyZero = 1e-10;

}  // namespace

double projection_parameter(Point a, Point b, Point point) {
    const Point lineseg = b - a;
    const Point a_point = point - a;
    // For a = (0, 0), b = (4, 0) and point (1, 3) this is 4 / 16 = 0.25.
    return a_point.dot(lineseg) / lineseg.dot(lineseg);
}

Point project_onto_line(Point a, Point b, Point point) {
    const Point lineseg = b - a;
    const double l = projection_parameter(a, b, point);
    return Point(lineseg.x * l + a.x, l * lineseg.y + a.y);
}

double distance_to_line(Point a, Point b, Point point) {
    // The doubled area of the triangle a, b, point over the length of its base ab is its height.
    return std::fabs((a.y - point.y) * (b.x - a.x) - (b.y - a.y) * (a.x - point.x)) / (b - a).norm();
}

double line_y_at_x(Point a, Point b, double x) {
    if (std::fabs(x - a.x) > std::fabs(x - b.x)) return a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x);
    return b.y + (x - b.x) * (a.y - b.y) / (a.x - b.x);
}

double line_x_at_y(Point a, Point b, double y) {
    if (std::fabs(y - a.y) > std::fabs(y - b.y)) return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
    return b.x + (y - b.y) * (a.x - b.x) / (a.y - b.y);
}

std::optional<Point> perpendicular_bisector_crossing(Point a, Point b, Point c, Point d) {
    // The swaps only fix the order of the arithmetic.
    if (a.x - b.x > kNearlyZero) std::swap(a, b);
    if (c.x - d.x > kNearlyZero) std::swap(c, d);
    // Two linear equations: f1 . P = const1 holds on the bisector, f2 . P = const2 on the line cd.
    // For a = (0, 0), b = (2, 0), c = (0, 1), d = (3, 1) they read -2x = -2 and -3y = -3, so P =
    // (1, 1).
    const double f1_x = a.x - b.x;
    const double f1_y = a.y - b.y;
    const double const1 = (b.x + a.x) * (a.x - b.x) / 2 + (b.y + a.y) * (a.y - b.y) / 2;
    const double f2_x = d.y - c.y;
    const double f2_y = c.x - d.x;
    const double const2 = d.y * c.x - c.y * d.x;
    const double det = f1_x * f2_y - f2_x * f1_y;
    if (std::fabs(det) <= kNearlyZero) return std::nullopt;
    const double inv_det = 1 / det;
    return Point((f2_y * const1 - f1_y * const2) * inv_det, (f1_x * const2 - f2_x * const1) * inv_det);
}

}  // namespace polycover
