#pragma once

#include <functional>

#include "geometry/point.h"

namespace polycover {

// From the coordinates the solver works in to those of the region file: a
// scale by a power of two, under which lengths map exactly, then a
// translation into the plane of the file, then for a region in
// longitude/latitude the inverse of its projection (lengths stay in the
// plane's units, metres). The default is the identity, which leaves every
// number as it is, negative zeros included.
struct CoordinateMap {
    Point origin{0.0, 0.0};
    double scale = 1.0;
    std::function<Point(Point)> unproject;
    // The projection itself, from the file's coordinates to the plane's; set
    // with unproject.
    std::function<Point(Point)> project;

    Point to_plane(Point p) const {
        return Point(origin.x == 0.0 ? p.x * scale : p.x * scale + origin.x,
                     origin.y == 0.0 ? p.y * scale : p.y * scale + origin.y);
    }
    Point to_file(Point p) const { return unproject ? unproject(to_plane(p)) : to_plane(p); }
    // The inverse of to_plane.
    Point to_solver(Point p) const { return Point((p.x - origin.x) / scale, (p.y - origin.y) / scale); }
    double length_to_file(double length) const { return length * scale; }
};

}  // namespace polycover
