#pragma once

#include <string>

#include "problem/region.h"

namespace polycover {

// Refuses a region the solver cannot cover as meant: a ring with fewer than
// three distinct vertices, a border or hole that crosses itself or another
// ring, a hole outside the border or inside another hole, holes that overlap
// or cut the region apart, and a region left with no area; of a region of
// several parts, each part so (the message names it, "part k: ", from 1),
// and parts that overlap or share an edge. Throws SetupError
// naming `source`, the fault and, where the geometry library locates it,
// the point in the file's coordinates.
void check_region_valid(const Region& region, const std::string& source);

}  // namespace polycover
