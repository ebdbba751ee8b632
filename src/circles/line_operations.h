#pragma once

#include "geometry/point.h"

// Plane line and segment operations shared by the centre-on-segment search
// and the penalty model. Lines are given by two distinct points.

// Orthogonal projection of `point` onto the infinite line through a and b.
Point coord_point_to_line(Point a, Point b, Point point);
// The point of segment [a, b] nearest to `point`; a itself when a == b.
Point coord_point_to_line_segment(Point a, Point b, Point point);
// Distance from `point` to the infinite line through a and b.
double dis_point_to_line(Point a, Point b, Point point);
// y of the line through a and b at abscissa x (a.x != b.x), interpolated
// from the end whose abscissa lies farther from x.
double find_y_on_line(Point a, Point b, double x);
// x of the line through a and b at ordinate y (a.y != b.y), likewise.
double find_x_on_line(Point a, Point b, double y);
// Where the perpendicular bisector of a and b meets the line through c and d;
// (-1, -1) when the two are parallel.
Point bisect_line_segment(Point a, Point b, Point c, Point d);
