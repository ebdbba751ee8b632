#pragma once

#include <limits>

#include "geometry/point.h"
#include "geometry/polygon_contact.h"

namespace polycover {

// Rows of equal height from `bottom` up, as the edge grid and a piece's edge
// rows list edges by. A height below the first row belongs to it and one above
// the last to the last; the rows' limits are taken wider by the contact
// tolerance, the outer ones reaching on for ever.
struct RowLimits {
    double bottom = 0;
    double height = 1;
    int rows = 1;

    // Truncation is the floor here: the quotient is not negative. A NaN
    // height takes the first row.
    int row_of(double y) const {
        const double t = (y - bottom) / height;
        if (!(t >= 0)) return 0;
        return t >= rows ? rows - 1 : static_cast<int>(t);
    }
    double low(int row) const {
        return row == 0 ? -std::numeric_limits<double>::infinity() : bottom + row * height - kContactTolerance;
    }
    double high(int row) const {
        return row == rows - 1 ? std::numeric_limits<double>::infinity()
                               : bottom + (row + 1) * height + kContactTolerance;
    }

    // Widens left[k] and right[k], for the rows first + k up to last, to the
    // abscissae of segment pq's part in each widened row.
    void add_segment(Point p, Point q, int first, int last, double* left, double* right) const;
};

}  // namespace polycover
