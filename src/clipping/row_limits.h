#pragma once

#include <algorithm>
#include <limits>

#include "geometry/point.h"
#include "geometry/polygon_contact.h"

namespace polycover {

// The slot of count equal slots that position t, in slot units, falls in:
// truncation is the floor there, and a position before the first slot (or
// NaN; std::max(0.0, NaN) is 0) takes the first, one beyond the last the last.
// The rows, the grid's buckets and the edge strips all count this way.
inline int slot_at(double t, int count) { return static_cast<int>(std::min(std::max(0.0, t), count - 1.0)); }

// Rows of equal height from `bottom` up, as the edge grid and a piece's edge
// rows list edges by. A height below the first row belongs to it and one above
// the last to the last; the rows' limits are taken wider by the contact
// tolerance, the outer ones reaching on for ever.
struct RowLimits {
    double bottom = 0;
    double height = 1;
    int rows = 1;

    int row_of(double y) const { return slot_at((y - bottom) / height, rows); }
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
