#include <cstddef>

#include "circles/covering_circle.h"
#include "circles/farthest_point_covering_circle.h"
#include "circles/incremental_covering_circle.h"

namespace polycover {

namespace {

// Up to this many points the incremental construction costs less than the
// farthest-point search, even for cells whose vertices lie nearly on one
// circle (the search then takes many steps); its cubic worst case stays small.
constexpr std::size_t kFewPoints = 9;

}  // namespace

// The two routines live apart so that the few-point route, which most cells
// take, goes straight on to the incremental construction.
Circle minimum_covering_circle(const std::vector<Point>& points) {
    return points.size() <= kFewPoints ? incremental_covering_circle(points) : farthest_point_covering_circle(points);
}

}  // namespace polycover
