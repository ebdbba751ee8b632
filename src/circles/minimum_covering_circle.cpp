#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

#include "circles/covering_circle.h"
#include "circles/incremental_covering_circle.h"

namespace polycover {

namespace {

double sqr(double r) { return r * r; }

// Up to this many points, the incremental construction's few passes cost less
// than pivoting; its cubic worst case stays small.
constexpr std::size_t kFewPoints = 16;

// Squared-distance excess a point must show before it becomes a pivot.
constexpr double kPivotExcess = 1e-7;
// Relative size below which a new boundary point adds no independent direction.
constexpr double kDegenerateBasis = 1e-10;

// Move-to-front recursion with pivoting over an incrementally maintained
// circle through the boundary points. The input stays in its own array; the
// move-to-front list holds only the points that have served as pivots, in the
// caller's buffer. A cell has few pivots, so moving one to the front by
// shifting those before it costs less than following list links. All work
// happens in the constructor.
class MoveToFrontSearch {
public:
    MoveToFrontSearch(const std::vector<Point>& points, PivotBuffer& pivots);
    MoveToFrontSearch(const MoveToFrontSearch&) = delete;
    MoveToFrontSearch& operator=(const MoveToFrontSearch&) = delete;

    Circle circle() const { return {mCenter, mRadius}; }

private:
    void pivot_until_stable();
    void enclose_pivots_before(std::size_t end);
    bool push_boundary_point(const Point& p);
    void pop_boundary_point();
    double squared_excess(const Point& p) const;
    void move_pivot_to_front(std::size_t j);
    void add_pivot_at_front(const Point& p);
    bool is_support_point(const Point& p) const;

    const std::vector<Point>& mPoints;
    // Pivots in move-to-front order; the first mSupportEnd support the
    // current circle together with the pushed boundary points.
    PivotBuffer& mPivots;
    std::size_t mSupportEnd;
    int mBoundaryCount;
    // Boundary points the current circle was computed from.
    int mCircleBoundaryCount;
    Point mCenter;
    double mRadius;

    // Basis of the boundary points pushed so far: mCentres[k] and
    // mSquaredRadii[k] describe the smallest circle through the first k + 1
    // of them, mDirections[k] is pushed point k relative to mFirstBoundary
    // orthogonalised against the earlier ones, mTwiceSquaredNorms[k] twice its
    // squared length, mStepFactors[k] the step factor and mCoefficients[k] the
    // coefficients of the orthogonalisation.
    Point mCentres[3];
    double mSquaredRadii[3];
    Point mFirstBoundary;
    double mTwiceSquaredNorms[3];
    double mStepFactors[3];
    Point mDirections[3];
    double mCoefficients[3][2];
};

MoveToFrontSearch::MoveToFrontSearch(const std::vector<Point>& points, PivotBuffer& pivots)
    : mPoints(points),
      mPivots(pivots),
      mSupportEnd(0),
      mBoundaryCount(0),
      mCircleBoundaryCount(0),
      mCenter(0, 0),
      mRadius(0) {
    mPivots.clear();
    if (!mPoints.empty()) pivot_until_stable();
}

double MoveToFrontSearch::squared_excess(const Point& p) const {
    return sqr(p.x - mCenter.x) + sqr(p.y - mCenter.y) - sqr(mRadius);
}

bool MoveToFrontSearch::is_support_point(const Point& p) const {
    const auto support_end = mPivots.begin() + static_cast<std::ptrdiff_t>(mSupportEnd);
    return std::find(mPivots.begin(), support_end, p) != support_end;
}

void MoveToFrontSearch::pivot_until_stable() {
    unsigned loops = 0;
    double best_sqr_r = sqr(mRadius);
    do {
        const double current_sqr_r = sqr(mRadius);
        Point current_p = mPoints[0];
        double max_e = 0;
        for (const Point& q : mPoints) {
            const double e = sqr(q.x - mCenter.x) + sqr(q.y - mCenter.y) - current_sqr_r;
            if (e > max_e) {
                max_e = e;
                current_p = q;
            }
        }
        // The starting circle (origin, radius 0) is no candidate answer: the
        // first pass always takes a pivot, even for points near the origin.
        const bool sticks_out = max_e > kPivotExcess || mPivots.empty();
        // A pass that takes no pivot leaves the circle as it is, so every
        // later pass would repeat it.
        if (!sticks_out || is_support_point(current_p)) return;
        assert(mBoundaryCount == 0);
        push_boundary_point(current_p);
        enclose_pivots_before(mSupportEnd);
        pop_boundary_point();
        add_pivot_at_front(current_p);
        if (sqr(mRadius) > best_sqr_r) {
            best_sqr_r = sqr(mRadius);
            loops = 0;
        } else {
            ++loops;
        }
    } while (loops <= 1);
}

void MoveToFrontSearch::enclose_pivots_before(std::size_t end) {
    assert(mBoundaryCount == mCircleBoundaryCount);
    mSupportEnd = 0;
    if (mBoundaryCount == 3) return;
    for (std::size_t j = 0; j < end; ++j) {
        assert(static_cast<int>(mSupportEnd) == mCircleBoundaryCount - mBoundaryCount);
        if (squared_excess(mPivots[j]) > 0 && push_boundary_point(mPivots[j])) {
            enclose_pivots_before(j);
            pop_boundary_point();
            move_pivot_to_front(j);
        }
    }
}

// The pivots after j keep their places, so a caller walking the list goes on
// at j + 1.
void MoveToFrontSearch::move_pivot_to_front(std::size_t j) {
    if (mSupportEnd <= j) ++mSupportEnd;
    const auto first = mPivots.begin();
    std::rotate(first, first + static_cast<std::ptrdiff_t>(j), first + static_cast<std::ptrdiff_t>(j) + 1);
}

void MoveToFrontSearch::add_pivot_at_front(const Point& p) {
    mPivots.insert(mPivots.begin(), p);
    // At most three pivots support a circle.
    mSupportEnd = std::min<std::size_t>(mSupportEnd + 1, 3);
}

void MoveToFrontSearch::pop_boundary_point() { --mBoundaryCount; }

bool MoveToFrontSearch::push_boundary_point(const Point& p) {
    const int m = mBoundaryCount;
    if (m == 0) {
        mFirstBoundary = p;
        mCentres[0] = p;
        mSquaredRadii[0] = 0;
    } else {
        mDirections[m] = p - mFirstBoundary;
        for (int i = 1; i < m; ++i) {
            mCoefficients[m][i] = (2 / mTwiceSquaredNorms[i]) * mDirections[i].dot(mDirections[m]);
        }
        for (int i = 1; i < m; ++i) mDirections[m] -= mCoefficients[m][i] * mDirections[i];
        mTwiceSquaredNorms[m] = 2 * mDirections[m].dot(mDirections[m]);
        // p adds no direction: it lies, numerically, on the line or at the
        // point the earlier boundary points already fix.
        if (sqr(mRadius * kDegenerateBasis) > mTwiceSquaredNorms[m]) return false;
        const double e = sqr(p.x - mCentres[m - 1].x) + sqr(p.y - mCentres[m - 1].y) - mSquaredRadii[m - 1];
        mStepFactors[m] = e / mTwiceSquaredNorms[m];
        mCentres[m] = mCentres[m - 1] + mStepFactors[m] * mDirections[m];
        mSquaredRadii[m] = mSquaredRadii[m - 1] + e * mStepFactors[m] / 2;
    }
    mCenter = mCentres[m];
    mRadius = std::sqrt(mSquaredRadii[m]);
    mBoundaryCount = m + 1;
    mCircleBoundaryCount = mBoundaryCount;
    return true;
}

}  // namespace

Circle minimum_covering_circle(const std::vector<Point>& points) {
    PivotBuffer pivots;
    return minimum_covering_circle(points, pivots);
}

Circle minimum_covering_circle(const std::vector<Point>& points, PivotBuffer& pivots) {
    if (points.size() <= kFewPoints) return incremental_covering_circle(points);
    return MoveToFrontSearch(points, pivots).circle();
}

}  // namespace polycover
