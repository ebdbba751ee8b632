#pragma once

#include <vector>

#include "geometry/point.h"

// One run of the solver: returns the run's best placement of n centres and
// leaves the radius at which it covers the region in R. The run loop resets R
// and TIME_START before each call.
std::vector<Point> ALGORITHM(int n, int run);
