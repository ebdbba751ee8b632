#pragma once

// The benchmarks' many-vertex region: a polygon of `corners` vertices on the
// unit circle, counter-clockwise from (1, 0).

#include <cmath>
#include <numbers>

#include "geometry/point.h"

namespace polycover::bench {

inline Polygon unit_disk(int corners) {
    Polygon polygon;
    for (int k = 0; k < corners; ++k) {
        const double angle = 2 * std::numbers::pi * k / corners;
        polygon.emplace_back(std::cos(angle), std::sin(angle));
    }
    return polygon;
}

}  // namespace polycover::bench
