#pragma once

#include <utility>
#include <vector>

#include "geometry/point.h"

namespace polycover {

// Smallest circle covering a cell whose centre lies in the region (inside the
// border, outside every hole). When the unconstrained smallest circle's centre
// is admissible it is the answer; otherwise the best centre lies on the
// boundary of the one polygon that centre has crossed (the border, or the
// first hole containing it), and that polygon's edges are searched.
// All work happens in the constructor; an empty cell gives centre (0, 0) and
// radius 0.
class CMCC {
public:
    CMCC(std::vector<Point> subject, Polygon border, std::vector<Polygon> holes);

    Point center;
    double radius;

    // Convex hull counter-clockwise from the lexicographically smallest point,
    // collinear hull points dropped; three points or fewer come back as given.
    static std::vector<Point> convexhull(std::vector<Point> points);
    // Best centre on the edges of `border` (the outer border or one hole) for
    // the cell `subject`, given its unconstrained circle. Centre (0, 0) with
    // radius 1e5 when no edge qualifies.
    static std::pair<Point, double> find_cmcc(const std::vector<Point>& subject, const Polygon& border,
                                              Point MCCcenter, double MCCradius);
    // The point of segment [a, b] whose largest distance to `subject` is least,
    // with that distance (prune and search over pairs of points). Centre (0, 0)
    // with radius -1 for no points; centre a when a == b.
    static std::pair<Point, double> Megiddo(Point a, Point b, std::vector<Point> subject);

    // Line operations of the search; lines are given by two distinct points.

    // Orthogonal projection of `point` onto the infinite line through a and b.
    static Point coord_point_to_line(Point a, Point b, Point point);
    // Distance from `point` to the infinite line through a and b.
    static double dis_point_to_line(Point a, Point b, Point point);
    // y of the line through a and b at abscissa x (a.x != b.x), interpolated
    // from the end whose abscissa lies farther from x.
    static double find_y_on_line(Point a, Point b, double x);
    // x of the line through a and b at ordinate y (a.y != b.y), likewise.
    static double find_x_on_line(Point a, Point b, double y);
    // Where the perpendicular bisector of a and b meets the line through c
    // and d; (-1, -1) when the two are parallel.
    static Point bisect_line_segment(Point a, Point b, Point c, Point d);

private:
    std::vector<Point> mSubject;
    Polygon mBorder;
    std::vector<Polygon> mHoles;
};

}  // namespace polycover
