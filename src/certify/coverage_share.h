#pragma once

#include <vector>

#include "geometry/point.h"
#include "problem/region.h"

namespace polycover {

// The share of a region's area that circles of one radius cover, from the
// geometry library's union of the circles cut to the region. A circle is
// taken as its inscribed and as its circumscribed regular polygon, which
// hold the truth between them: `low` and `high` bracket the share. The
// sides are raised until high - low is at most kShareBracket of high, unless
// the circles are so many that their polygons would pass kMostVertices
// vertices together; then the bracket is as wide as those allow.
struct CoverageShare {
    double low = 0.0;
    double high = 0.0;
    int sides = 0;
    double region_area = 0.0;
    // The region less the circumscribed polygons, in the region's
    // coordinates: every point of these pieces is uncovered, and the true
    // gaps reach beyond them by less than a sliver of radius * (1/cos(pi /
    // sides) - 1). Empty when the circles cover.
    std::vector<RegionPart> uncovered;
};

inline constexpr double kShareBracket = 1e-9;
inline constexpr long long kMostVertices = 4'000'000;

// Throws CertificateError when the library cannot make the union.
CoverageShare coverage_share(const Region& region, const std::vector<Point>& centres, double radius);

}  // namespace polycover
