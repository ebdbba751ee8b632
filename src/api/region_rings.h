#pragma once

#include <string>

#include "polycover/polycover.h"
#include "problem/region.h"

namespace polycover {

// The solver's region from public rings. Throws std::invalid_argument,
// starting with "region: ", for a border of fewer than three distinct
// vertices or without area, a hole of fewer than three, a coordinate that is
// not finite, and for several parts any fault check_region_valid finds
// (parts that overlap, above all).
Region region_from_rings(const RegionRings& rings, bool constrained);

// One part of a region as public rings (more_parts empty), and back: throws
// as region_from_rings for a ring it refuses, naming the part by `name`
// ("" for the first).
RegionRings rings_of(const RegionPart& part);
RegionPart part_from_rings(const RegionRings& rings, const std::string& name);
// The whole region as public rings, its further parts in more_parts.
RegionRings rings_of(const Region& region);

// `options` with what reading said of `region`: its kind, CRS, attributes
// and the conversion of its coordinates.
CoverOptions with_region_facts(const LoadedRings& region, CoverOptions options);

}  // namespace polycover
