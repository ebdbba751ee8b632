#pragma once

#include "polycover/polycover.h"

namespace polycover::api_test {

// One seeded run of two cycles: quick, and the same every time.
inline CoverOptions quick(int n) {
    CoverOptions options;
    options.n = n;
    options.runs = 1;
    options.cycles = 2;
    options.seed = 1;
    return options;
}

inline RegionRings rectangle(double left, double bottom, double right, double top) {
    return {{{left, bottom}, {right, bottom}, {right, top}, {left, top}}, {}};
}

}  // namespace polycover::api_test
