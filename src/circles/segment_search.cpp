#include "circles/segment_search.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <compare>
#include <functional>
#include <optional>
#include <utility>

#include "circles/tolerance.h"
#include "geometry/farthest.h"
#include "geometry/line.h"
#include "geometry/segment.h"

namespace polycover {

namespace {

// A pair whose bisector runs parallel to the line meets it nowhere, yet still
// takes part in the median, at this fixed point. Dropping such pairs instead
// would change the centres found on short edges.
const Point kParallelBisectorCrossing(-1, -1);

// The line through a and b parametrised by its dominant coordinate (the key):
// x when the segment is more horizontal than vertical, else y.
class KeyedLine {
public:
    KeyedLine(Point a, Point b) : mA(a), mB(b), mKeyIsX(std::fabs(a.x - b.x) > std::fabs(a.y - b.y)) {}

    double key(const Point& p) const { return mKeyIsX ? p.x : p.y; }
    Point at(double key) const {
        return mKeyIsX ? Point(key, line_y_at_x(mA, mB, key)) : Point(line_x_at_y(mA, mB, key), key);
    }

private:
    Point mA;
    Point mB;
    bool mKeyIsX;
};

// Which side of the median crossing the optimum of the line lies on.
enum class Optimum { AboveMedian, BelowMedian, AtMedian };

// The search over the points still in play; a != b.
class SegmentSearch {
public:
    SegmentSearch(Point a, Point b, const std::vector<Point>& points, SegmentSearchBuffers& buffers)
        : mA(a),
          mB(b),
          mLine(a, b),
          mKeyA(mLine.key(a)),
          mKeyB(mLine.key(b)),
          mPoints(buffers.points),
          mDiscarded(buffers.discarded),
          mCrossings(buffers.crossings),
          mCrossingPairs(buffers.crossing_pairs),
          mKeys(buffers.keys),
          mFarthest(buffers.farthest) {
        mPoints.assign(points.begin(), points.end());
    }

    // Runs passes until one settles the centre.
    Point centre();

private:
    void pair_up();
    void compare_pair(int i, int j);
    double median_crossing_key();
    const std::vector<int>& nearly_farthest_points(Point from);
    Optimum locate_optimum(double median, Point median_point);
    void discard_beyond_median(double median, Optimum optimum);
    void drop_discarded();
    Point stalled_pass_centre(Point median_point) const;
    Point on_segment(Point p) const { return nearest_point_on_segment(mA, mB, p); }

    Point mA;
    Point mB;
    KeyedLine mLine;
    double mKeyA;
    double mKeyB;
    // The points still in play.
    std::vector<Point>& mPoints;

    // What the current pass learnt: points that can no longer be the
    // farthest, and for every other pair the crossing of its bisector with
    // the line and the pair itself, the point with the smaller projection first.
    std::vector<int>& mDiscarded;
    std::vector<Point>& mCrossings;
    std::vector<CrossingPair>& mCrossingPairs;
    std::vector<double>& mKeys;
    std::vector<int>& mFarthest;
};

Point SegmentSearch::centre() {
    for (;;) {
        mDiscarded.clear();
        mCrossings.clear();
        mCrossingPairs.clear();
        if (mPoints.size() == 1) return on_segment(project_onto_line(mA, mB, mPoints[0]));
        pair_up();

        Point median_point(0, 0);
        if (!mCrossings.empty()) {
            const double median = median_crossing_key();
            median_point = mLine.at(median);
            const Optimum optimum = locate_optimum(median, median_point);
            if (optimum == Optimum::AtMedian) return on_segment(median_point);
            if (optimum == Optimum::AboveMedian && median > std::max(mKeyA, mKeyB)) return mKeyA > mKeyB ? mA : mB;
            if (optimum == Optimum::BelowMedian && median < std::min(mKeyA, mKeyB)) return mKeyA < mKeyB ? mA : mB;
            discard_beyond_median(median, optimum);
        }

        if (mDiscarded.empty()) return stalled_pass_centre(median_point);
        drop_discarded();
    }
}

// Pairs consecutive points; an odd one out pairs with the first point.
void SegmentSearch::pair_up() {
    const int n_pairs = static_cast<int>(mPoints.size() / 2);
    for (int i = 0; i < n_pairs; ++i) compare_pair(2 * i, 2 * i + 1);
    if (mPoints.size() % 2 == 1) compare_pair(2 * n_pairs, 0);
}

// Either drops the point nearer to the line (both project to the same
// place) or records where on the line the two are equally far.
void SegmentSearch::compare_pair(int i, int j) {
    const Point p0 = project_onto_line(mA, mB, mPoints[i]);
    const Point p1 = project_onto_line(mA, mB, mPoints[j]);
    if (std::fabs(mLine.key(p0) - mLine.key(p1)) < kLengthTolerance) {
        const double d0 = distance_to_line(mA, mB, mPoints[i]);
        const double d1 = distance_to_line(mA, mB, mPoints[j]);
        mDiscarded.push_back(d1 > d0 ? i : j);
    } else {
        mCrossings.push_back(
            perpendicular_bisector_crossing(mPoints[i], mPoints[j], mA, mB).value_or(kParallelBisectorCrossing));
        mCrossingPairs.push_back(mLine.key(p1) > mLine.key(p0) ? CrossingPair{i, j} : CrossingPair{j, i});
    }
}

double SegmentSearch::median_crossing_key() {
    mKeys.clear();
    for (const Point& crossing : mCrossings) mKeys.push_back(mLine.key(crossing));
    // The weak order keeps the sort well defined for NaN keys.
    std::sort(mKeys.begin(), mKeys.end(), [](double l, double r) { return std::weak_order(l, r) < 0; });
    return mKeys[mKeys.size() / 2];
}

// The points farthest from `from`, within the tolerance: a point within it
// of the last one found joins the set, one farther by more starts it anew.
const std::vector<int>& SegmentSearch::nearly_farthest_points(Point from) {
    double gxm = 0;
    mFarthest.clear();
    for (int j = 0; j < static_cast<int>(mPoints.size()); ++j) {
        const double this_one = from.distance(mPoints[j]);
        if (this_one - gxm > -kLengthTolerance) {
            if (this_one - gxm > kLengthTolerance) mFarthest.clear();
            gxm = this_one;
            mFarthest.push_back(j);
        }
    }
    return mFarthest;
}

// The optimum lies above the median when every farthest point projects above
// it (moving up brings the centre nearer to all of them), below it when every
// one projects below, and at it otherwise.
Optimum SegmentSearch::locate_optimum(double median, Point median_point) {
    bool all_above = true;
    bool all_below = true;
    for (int j : nearly_farthest_points(median_point)) {
        const double projected = mLine.key(project_onto_line(mA, mB, mPoints[j]));
        if (median >= projected - kLengthTolerance) all_above = false;
        if (projected + kLengthTolerance >= median) all_below = false;
    }
    if (all_above) return Optimum::AboveMedian;
    if (all_below) return Optimum::BelowMedian;
    return Optimum::AtMedian;
}

// Beyond a pair's crossing, the point of the pair that projects further that
// way is the nearer one. So when the optimum lies beyond the median, that
// point of every pair crossing on the near side of the median can no longer
// be the farthest.
void SegmentSearch::discard_beyond_median(double median, Optimum optimum) {
    for (std::size_t k = 0; k < mCrossings.size(); ++k) {
        const double key = mLine.key(mCrossings[k]);
        if (optimum == Optimum::AboveMedian && key <= median) mDiscarded.push_back(mCrossingPairs[k].high);
        if (optimum == Optimum::BelowMedian && key >= median) mDiscarded.push_back(mCrossingPairs[k].low);
    }
}

void SegmentSearch::drop_discarded() {
    std::sort(mDiscarded.begin(), mDiscarded.end(), std::greater<>());
    mDiscarded.erase(std::unique(mDiscarded.begin(), mDiscarded.end()), mDiscarded.end());
    for (int index : mDiscarded) mPoints.erase(mPoints.begin() + index);
}

// Nothing to drop happens only for non-finite input; the pass ends the
// search rather than repeat itself forever.
Point SegmentSearch::stalled_pass_centre(Point median_point) const {
    if (mPoints.size() <= 2) {
        const double d0 = distance_to_line(mA, mB, mPoints[0]);
        const double d1 = distance_to_line(mA, mB, mPoints[1]);
        return on_segment(project_onto_line(mA, mB, d1 > d0 ? mPoints[1] : mPoints[0]));
    }
    return on_segment(median_point);
}

}  // namespace

Circle best_centre_on_segment(Point a, Point b, const std::vector<Point>& points) {
    SegmentSearchBuffers buffers;
    return best_centre_on_segment(a, b, points, buffers);
}

Circle best_centre_on_segment(Point a, Point b, const std::vector<Point>& points, SegmentSearchBuffers& buffers) {
    assert(!points.empty());
    const auto answer = [&](Point centre) { return Circle{centre, farthest_distance(centre, points)}; };
    if (a == b) return answer(a);
    return answer(SegmentSearch(a, b, points, buffers).centre());
}

}  // namespace polycover
