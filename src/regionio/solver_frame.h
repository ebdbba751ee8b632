#pragma once

#include "geometry/coordinate_map.h"
#include "problem/region.h"

namespace polycover {

// The map from the coordinates the solver works in to those of a region
// with bounding box `box`. The solver's tolerances are absolute and suit
// coordinates of order one, so a region far from that (a box reaching
// beyond [-4, 4] on either axis, or a larger side below 1/2) is translated by
// its box's lower-left corner and scaled by the power of two that brings the
// larger side into (1/2, 1]. A region of order one already is left as it is
// (the identity), so that its results do not change.
CoordinateMap solver_frame(const BoundingBox& box);

// The region, in the plane of `map`, in the solver's coordinates of `map`.
Region in_solver_frame(const Region& region, const CoordinateMap& map);

}  // namespace polycover
