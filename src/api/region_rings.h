#pragma once

#include "polycover/polycover.h"
#include "problem/region.h"

namespace polycover {

// The solver's region from public rings. Throws std::invalid_argument,
// starting with "region: ", for a border of fewer than three distinct
// vertices or without area, a hole of fewer than three, a coordinate that is
// not finite, and for several parts any fault check_region_valid finds
// (parts that overlap, above all).
Region region_from_rings(const RegionRings& rings, bool constrained);

}  // namespace polycover
