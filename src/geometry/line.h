#pragma once

#include <optional>

#include "geometry/point.h"

namespace polycover {

// Operations on the infinite line through two distinct points a and b.

// Where the orthogonal projection of `point` falls along a -> b, in units of
// b - a: 0 at a, 1 at b. The projections onto lines and onto segments both
// place their foot with it, so that a foot inside a segment is the same point
// either way.
double projection_parameter(Point a, Point b, Point point);

// Orthogonal projection of `point` onto the line.
Point project_onto_line(Point a, Point b, Point point);

// Distance from `point` to the line.
double distance_to_line(Point a, Point b, Point point);

// y of the line at abscissa x (a.x != b.x), interpolated from the end whose
// abscissa lies farther from x, so that the result does not depend on the
// order of a and b more than rounding does.
double line_y_at_x(Point a, Point b, double x);
// x of the line at ordinate y (a.y != b.y), likewise.
double line_x_at_y(Point a, Point b, double y);

// Where the perpendicular bisector of a and b meets the line through c and d;
// nothing when the bisector is parallel to that line up to a determinant
// |(a - b) . (c - d)| of 1e-10.
std::optional<Point> perpendicular_bisector_crossing(Point a, Point b, Point c, Point d);

}  // namespace polycover
