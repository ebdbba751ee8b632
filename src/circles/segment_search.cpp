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
    KeyedLine(Point a, Point b) : a_(a), b_(b), key_is_x_(std::fabs(a.x - b.x) > std::fabs(a.y - b.y)) {}

    double key(const Point& p) const { return key_is_x_ ? p.x : p.y; }
    Point at(double key) const {
        return key_is_x_ ? Point(key, line_y_at_x(a_, b_, key)) : Point(line_x_at_y(a_, b_, key), key);
    }

private:
    Point a_;
    Point b_;
    bool key_is_x_;
};

// Which side of the median crossing the optimum of the line lies on.
enum class Optimum { AboveMedian, BelowMedian, AtMedian };

// The search over the points still in play; a != b.
class SegmentSearch {
public:
    SegmentSearch(Point a, Point b, const std::vector<Point>& points, SegmentSearchBuffers& buffers)
        : a_(a),
          b_(b),
          line_(a, b),
          key_a_(line_.key(a)),
          key_b_(line_.key(b)),
          points_(buffers.points),
          discarded_(buffers.discarded),
          crossings_(buffers.crossings),
          crossing_pairs_(buffers.crossing_pairs),
          keys_(buffers.keys),
          farthest_(buffers.farthest) {
        points_.assign(points.begin(), points.end());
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
    Point on_segment(Point p) const { return nearest_point_on_segment(a_, b_, p); }

    Point a_;
    Point b_;
    KeyedLine line_;
    double key_a_;
    double key_b_;
    // The points still in play.
    std::vector<Point>& points_;

    // What the current pass learnt: points that can no longer be the
    // farthest, and for every other pair the crossing of its bisector with
    // the line and the pair itself, the point with the smaller projection first.
    std::vector<int>& discarded_;
    std::vector<Point>& crossings_;
    std::vector<CrossingPair>& crossing_pairs_;
    std::vector<double>& keys_;
    std::vector<int>& farthest_;
};

Point SegmentSearch::centre() {
    for (;;) {
        discarded_.clear();
        crossings_.clear();
        crossing_pairs_.clear();
        if (points_.size() == 1) return on_segment(project_onto_line(a_, b_, points_[0]));
        pair_up();

        Point median_point(0, 0);
        if (!crossings_.empty()) {
            const double median = median_crossing_key();
            median_point = line_.at(median);
            const Optimum optimum = locate_optimum(median, median_point);
            if (optimum == Optimum::AtMedian) return on_segment(median_point);
            if (optimum == Optimum::AboveMedian && median > std::max(key_a_, key_b_)) return key_a_ > key_b_ ? a_ : b_;
            if (optimum == Optimum::BelowMedian && median < std::min(key_a_, key_b_)) return key_a_ < key_b_ ? a_ : b_;
            discard_beyond_median(median, optimum);
        }

        if (discarded_.empty()) return stalled_pass_centre(median_point);
        drop_discarded();
    }
}

// Pairs consecutive points; an odd one out pairs with the first point.
void SegmentSearch::pair_up() {
    const int n_pairs = static_cast<int>(points_.size() / 2);
    for (int i = 0; i < n_pairs; ++i) compare_pair(2 * i, 2 * i + 1);
    if (points_.size() % 2 == 1) compare_pair(2 * n_pairs, 0);
}

// Either drops the point nearer to the line (both project to the same
// place) or records where on the line the two are equally far.
void SegmentSearch::compare_pair(int i, int j) {
    const Point p0 = project_onto_line(a_, b_, points_[i]);
    const Point p1 = project_onto_line(a_, b_, points_[j]);
    if (std::fabs(line_.key(p0) - line_.key(p1)) < kLengthTolerance) {
        const double d0 = distance_to_line(a_, b_, points_[i]);
        const double d1 = distance_to_line(a_, b_, points_[j]);
        discarded_.push_back(d1 > d0 ? i : j);
    } else {
        crossings_.push_back(
            perpendicular_bisector_crossing(points_[i], points_[j], a_, b_).value_or(kParallelBisectorCrossing));
        crossing_pairs_.push_back(line_.key(p1) > line_.key(p0) ? CrossingPair{i, j} : CrossingPair{j, i});
    }
}

double SegmentSearch::median_crossing_key() {
    keys_.clear();
    for (const Point& crossing : crossings_) keys_.push_back(line_.key(crossing));
    // The weak order keeps the sort well defined for NaN keys.
    std::sort(keys_.begin(), keys_.end(), [](double l, double r) { return std::weak_order(l, r) < 0; });
    return keys_[keys_.size() / 2];
}

// The points farthest from `from`, within the tolerance: a point within it
// of the last one found joins the set, one farther by more starts it anew.
const std::vector<int>& SegmentSearch::nearly_farthest_points(Point from) {
    double gxm = 0;
    farthest_.clear();
    for (int j = 0; j < static_cast<int>(points_.size()); ++j) {
        const double this_one = from.distance(points_[j]);
        if (this_one - gxm > -kLengthTolerance) {
            if (this_one - gxm > kLengthTolerance) farthest_.clear();
            gxm = this_one;
            farthest_.push_back(j);
        }
    }
    return farthest_;
}

// The optimum lies above the median when every farthest point projects above
// it (moving up brings the centre nearer to all of them), below it when every
// one projects below, and at it otherwise.
Optimum SegmentSearch::locate_optimum(double median, Point median_point) {
    bool all_above = true;
    bool all_below = true;
    for (int j : nearly_farthest_points(median_point)) {
        const double projected = line_.key(project_onto_line(a_, b_, points_[j]));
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
    for (std::size_t k = 0; k < crossings_.size(); ++k) {
        const double key = line_.key(crossings_[k]);
        if (optimum == Optimum::AboveMedian && key <= median) discarded_.push_back(crossing_pairs_[k].high);
        if (optimum == Optimum::BelowMedian && key >= median) discarded_.push_back(crossing_pairs_[k].low);
    }
}

void SegmentSearch::drop_discarded() {
    std::sort(discarded_.begin(), discarded_.end(), std::greater<>());
    discarded_.erase(std::unique(discarded_.begin(), discarded_.end()), discarded_.end());
    for (int index : discarded_) points_.erase(points_.begin() + index);
}

// Nothing to drop happens only for non-finite input; the pass ends the
// search rather than repeat itself forever.
Point SegmentSearch::stalled_pass_centre(Point median_point) const {
    if (points_.size() <= 2) {
        const double d0 = distance_to_line(a_, b_, points_[0]);
        const double d1 = distance_to_line(a_, b_, points_[1]);
        return on_segment(project_onto_line(a_, b_, d1 > d0 ? points_[1] : points_[0]));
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
