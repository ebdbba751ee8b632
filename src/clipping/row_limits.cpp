#include "clipping/row_limits.h"

#include <algorithm>
#include <cmath>

namespace polycover {

// The segment's part in each row runs between its heights clamped to the
// row; both ends of that part are added. The row limits, the heights and the
// interpolated abscissae come with roundings that grow with the coordinates;
// the slack outweighs them.
void RowLimits::add_segment(Point p, Point q, int first, int last, double* left, double* right) const {
    const double slack = 1e-14 * (std::fabs(p.x) + std::fabs(p.y) + std::fabs(q.x) + std::fabs(q.y));
    const double y_low = std::min(p.y, q.y) - slack;
    const double y_high = std::max(p.y, q.y) + slack;
    const double x_low = std::min(p.x, q.x) - slack;
    const double x_high = std::max(p.x, q.x) + slack;
    // A level segment, or one so steep in x that the slope overflows, spans
    // its whole width in every row it passes.
    const double slope = (q.x - p.x) / (q.y - p.y);
    const bool level = !std::isfinite(slope);
    const auto x_at = [&](double y) { return level ? x_low : std::clamp(p.x + (y - p.y) * slope, x_low, x_high); };
    const int from_row = std::max(first, row_of(y_low - kContactTolerance));
    const int to_row = std::min(last, row_of(y_high + kContactTolerance));
    for (int row = from_row; row <= to_row; ++row) {
        const double from = std::max(low(row), y_low);
        const double to = std::min(high(row), y_high);
        if (!(from <= to)) continue;
        const int k = row - first;
        const double x0 = x_at(from);
        const double x1 = level ? x_high : x_at(to);
        left[k] = std::min({left[k], x0 - slack, x1 - slack});
        right[k] = std::max({right[k], x0 + slack, x1 + slack});
    }
}

}  // namespace polycover
