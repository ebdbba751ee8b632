#include "circles/mcc.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>
#include <utility>

namespace polycover {

namespace {

double sqr(double r) { return r * r; }

// Squared-distance excess a point must show before it becomes a pivot.
constexpr double kPivotExcess = 1e-7;
// Relative size below which a new boundary point adds no independent direction.
constexpr double kDegenerateBasis = 1e-10;

}  // namespace

MCC::MCC(std::vector<Point> subject)
    : center(0, 0),
      radius(0),
      mSubject(std::move(subject)),
      support_end(mSupportPoints.begin()),
      fsize(0),
      ssize(0),
      mCenter(0, 0),
      mRadius(0) {
    if (!mSubject.empty()) computer_mcc();
    center = mCenter;
    radius = mRadius;
}

double MCC::excess(const Point& p) const { return sqr(p.x - mCenter.x) + sqr(p.y - mCenter.y) - sqr(mRadius); }

bool MCC::is_support_point(const Point& p) const {
    return std::find(mSupportPoints.begin(), std::list<Point>::const_iterator(support_end), p) !=
           std::list<Point>::const_iterator(support_end);
}

void MCC::computer_mcc() {
    unsigned loops = 0;
    double best_sqr_r = sqr(mRadius);
    do {
        const double current_sqr_r = sqr(mRadius);
        Point current_p = mSubject[0];
        double max_e = 0;
        for (const Point& q : mSubject) {
            const double e = sqr(q.x - mCenter.x) + sqr(q.y - mCenter.y) - current_sqr_r;
            if (e > max_e) {
                max_e = e;
                current_p = q;
            }
        }
        // The starting circle (origin, radius 0) is no candidate answer: the
        // first pass always takes a pivot, even for points near the origin.
        const bool sticks_out = max_e > kPivotExcess || mSupportPoints.empty();
        if (sticks_out && !is_support_point(current_p)) {
            assert(fsize == 0);
            push(current_p);
            mtf_mb(support_end);
            pop();
            pivot_move_to_front(current_p);
        }
        if (sqr(mRadius) > best_sqr_r) {
            best_sqr_r = sqr(mRadius);
            loops = 0;
        } else {
            ++loops;
        }
    } while (loops <= 1);
}

void MCC::mtf_mb(Position n) {
    assert(fsize == ssize);
    support_end = mSupportPoints.begin();
    if (fsize == 3) return;
    for (Position k = mSupportPoints.begin(); k != n;) {
        assert(std::distance(mSupportPoints.begin(), support_end) == ssize - fsize);
        const Position j = k++;
        if (excess(*j) > 0 && push(*j)) {
            mtf_mb(j);
            pop();
            mtf_move_to_front(j);
        }
    }
}

void MCC::mtf_move_to_front(Position j) {
    if (support_end == j) ++support_end;
    mSupportPoints.splice(mSupportPoints.begin(), mSupportPoints, j);
}

void MCC::pivot_move_to_front(const Point& p) {
    mSupportPoints.push_front(p);
    if (std::distance(mSupportPoints.begin(), support_end) == 4) --support_end;
}

void MCC::pop() { --fsize; }

bool MCC::push(const Point& p) {
    const int m = fsize;
    if (m == 0) {
        q0 = p;
        c[0] = p;
        sqr_r[0] = 0;
    } else {
        v[m] = p - q0;
        for (int i = 1; i < m; ++i) a[m][i] = (2 / z[i]) * v[i].dot(v[m]);
        for (int i = 1; i < m; ++i) v[m] -= a[m][i] * v[i];
        z[m] = 2 * v[m].dot(v[m]);
        // p adds no direction: it lies, numerically, on the line or at the
        // point the earlier boundary points already fix.
        if (sqr(mRadius * kDegenerateBasis) > z[m]) return false;
        const double e = sqr(p.x - c[m - 1].x) + sqr(p.y - c[m - 1].y) - sqr_r[m - 1];
        f[m] = e / z[m];
        c[m] = c[m - 1] + f[m] * v[m];
        sqr_r[m] = sqr_r[m - 1] + e * f[m] / 2;
    }
    mCenter = c[m];
    mRadius = std::sqrt(sqr_r[m]);
    fsize = m + 1;
    ssize = fsize;
    return true;
}

}  // namespace polycover
