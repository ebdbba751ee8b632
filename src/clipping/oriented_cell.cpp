#include "clipping/oriented_cell.h"

#include <algorithm>
#include <cmath>

#include "clipping/boundary_edge.h"

namespace polycover {

namespace {

bool near(Point p, Point q) {
    const Point d = p - q;
    return d.dot(d) <= kContactTolerance * kContactTolerance;
}

// Apart by rounding only, far below the contact tolerance, at any scale.
bool repeated(Point p, Point q) {
    const double limit = 1e-13 * std::max(1.0, std::max(std::fabs(p.x), std::fabs(p.y)));
    return std::fabs(p.x - q.x) <= limit && std::fabs(p.y - q.y) <= limit;
}

}  // namespace

// The diagram closes a cell along its box with the same corner twice, the
// copies apart by rounding only: one copy is the cell's vertex, as the
// clipper's grid makes it.
bool OrientedCell::orient(const Polygon& cell) {
    mPoints.clear();
    for (const Point& p : cell) {
        if (mPoints.empty() || !repeated(mPoints.back(), p)) mPoints.push_back(p);
    }
    while (mPoints.size() > 1 && repeated(mPoints.back(), mPoints.front())) mPoints.pop_back();
    const std::size_t n = mPoints.size();
    if (n < 3) return false;
    if (doubled_area(mPoints) < 0) std::reverse(mPoints.begin(), mPoints.end());
    mLineLimit.resize(n);
    mBox = BoundingBox();
    for (std::size_t i = 0; i < n; ++i) {
        const Point here = mPoints[i];
        const Point prev = mPoints[i == 0 ? n - 1 : i - 1];
        const Point next = mPoints[i + 1 == n ? 0 : i + 1];
        if (near(here, next) || !(orientation(prev, here, next) > 0)) return false;
        const Point d = next - here;
        mLineLimit[i] = kContactTolerance * kContactTolerance * d.dot(d);
        mBox.add(here);
    }
    return true;
}

}  // namespace polycover
