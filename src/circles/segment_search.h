#pragma once

#include <utility>
#include <vector>

#include "circles/covering_circle.h"
#include "geometry/point.h"

namespace polycover {

// The point of segment [a, b] whose largest distance to `points` is least,
// with that distance. Prune and search over pairs of points: each pass pairs
// the points up, and the median of the places on the line where a pair is
// equally far tells which side of it the optimum lies on, and so which point
// of some pairs can no longer be the farthest. Centre a when a == b.
// `points` must not be empty.
Circle best_centre_on_segment(Point a, Point b, const std::vector<Point>& points);

// Two points whose bisector crosses the segment's line, by their feet on
// it: past the crossing, towards higher keys, `high` is the nearer of the
// two, and before it `low`.
struct CrossingPair {
    int low;
    int high;
};

// The working lists of that search, kept by a caller that runs it again and
// again so that it allocates nothing once they have grown.
struct SegmentSearchBuffers {
    std::vector<Point> points;
    std::vector<int> discarded;
    std::vector<Point> crossings;
    std::vector<CrossingPair> crossing_pairs;
    std::vector<double> keys;
    std::vector<int> farthest;
};

// As above, in `buffers`.
Circle best_centre_on_segment(Point a, Point b, const std::vector<Point>& points, SegmentSearchBuffers& buffers);

}  // namespace polycover
