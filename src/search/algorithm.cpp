#include "search/algorithm.h"

#include "problem/region.h"

// TEMPORARY stand-in so that the executable links before the search schedule
// exists: a random placement, R left as the run loop set it. Replaced by the
// real search schedule.
std::vector<Point> ALGORITHM(int n, int /*run*/) {
    return generate_points(n);
}
