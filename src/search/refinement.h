#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "geometry/point.h"
#include "problem/region.h"
#include "search/search_context.h"

namespace polycover {

// Drives a placement to the local optimum its critical points determine:
// the region vertices, the boundary points equidistant from two centres and
// the points equidistant from three at which the nearest-centre distance is
// within a small window of the largest. Their distances are minimised as a
// minimax problem by sequential linear programming in a trust region, each
// step moving the centres of the most active points (all of them for up to
// a few hundred centres) and kept only when the independent certificate shows a
// smaller radius (and, under the constraint, every centre in the region).
// The steps are fewer the more centres there are, so that the refinement
// takes about as long at any number of them. The refined
// covering, with its certified radius, when it beats the start's; nothing
// otherwise, or when no certificate can be made. stop_requested() is asked
// before every step: once it says so, the refinement ends with the best
// certified placement it has, as it would after its last step. The first
// `fixed` centres never move.
std::optional<Covering> refine_placement(const Region& region, const std::vector<Point>& centres,
                                         const std::function<bool()>& stop_requested, std::size_t fixed = 0);

}  // namespace polycover
