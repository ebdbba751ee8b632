#pragma once

#include <vector>

#include "polycover/polycover.h"
#include "problem/region.h"

namespace polycover {

// The region with the siting area the zones make, when any is given (else
// the region as it is): the allowed zones together (with `constrained`,
// only where they lie in the region; with no allowed zone, the region under
// the constraint, else anywhere near it), less every forbidden zone. A
// centre farther from the region than the region's box is wide and high
// together covers nothing of it, so "anywhere" is that far round the box.
//
// The area may have several parts and need not meet the region: some
// radius always lets circles about centres in it cover the region, so only
// an empty area is refused. Throws std::invalid_argument, starting with
// "sites: ", for an empty area or a zone the region rules refuse.
Region with_sites(const Region& region, bool constrained, const std::vector<RegionRings>& sites_in,
                  const std::vector<RegionRings>& sites_outside);

}  // namespace polycover
