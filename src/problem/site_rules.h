#pragma once

#include <cstddef>
#include <vector>

#include "geometry/point.h"

namespace polycover {

// What a start asks of its centres beyond covering: existing sites that stay
// where they are (in solver coordinates), and a least distance between two
// centres of which at least one is new (0: none). Every placement of such a
// start lists the fixed sites first, in this order, then the new centres.
struct SiteRules {
    std::vector<Point> fixed;
    double min_spacing = 0.0;

    std::size_t fixed_count() const { return fixed.size(); }
};

}  // namespace polycover
