#pragma once

#include <vector>

#include "geometry/point.h"

namespace polycover {

// Significant digits of the numbers in run, log and best-placement files.
constexpr int kResultDigits = 15;

// x as a result file holds it: rounded to kResultDigits significant digits.
double as_written(double x);
std::vector<Point> as_written(const std::vector<Point>& points);

// The smallest number of kResultDigits significant digits not below r, so
// that a radius that covers still covers once written. r itself when it is
// not finite.
double rounded_up_as_written(double r);

}  // namespace polycover
