#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "geometry/point.h"
#include "problem/region.h"

namespace polycover {

// The share of the spacing by which a placement the search keeps clears it,
// so that the rounding of a written file cannot bring a pair under it.
inline constexpr double kSpacingMargin = 1e-9;

// The placement with every pair closer than spacing * (1 + kSpacingMargin)
// (not both among the first `fixed`) pushed apart along their line, a new
// centre the whole way from a fixed one, two new ones half each; under the
// constraint the pushed centres go back into the region and the pushes
// repeat. Nothing when a few rounds of that leave a pair too close.
std::optional<std::vector<Point>> spaced_placement(const Region& region, std::vector<Point> points, std::size_t fixed,
                                                   double spacing);

// Whether `count` centres can keep `spacing` apart in the region under the
// constraint: their disjoint discs of radius spacing / 2 lie in the region
// grown by spacing / 2, so their total area cannot exceed that region's
// (taken from above). Without the constraint the centres may spread beyond the region: any
// spacing fits.
bool spacing_fits(const Region& region, long long count, double spacing);

}  // namespace polycover
