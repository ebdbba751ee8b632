#pragma once

#include "geometry/point.h"

namespace polycover {

// Axis-aligned box to which the diagram is closed. The sides are numbered in
// counter-clockwise order (y up), so side s + 1 (mod 4) follows side s.
struct Box {
    enum Side : int { LEFT = 0, BOTTOM = 1, RIGHT = 2, TOP = 3, NONE = 4 };

    struct Intersection {
        // NONE until a ray with a direction has been traced: a zero or
        // non-finite direction leaves the box through no side.
        Side side = NONE;
        Point point;
    };

    double left;
    double bottom;
    double right;
    double top;

    // Where the ray from origin along direction leaves the box. The smaller
    // ray parameter decides the side; a ray through a corner reports the
    // vertical side. The origin is expected inside the box.
    Intersection first_intersection(const Point& origin, const Point& direction) const;
};

}  // namespace polycover
