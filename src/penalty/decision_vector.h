#pragma once

#include <cstddef>
#include <vector>

#include "geometry/point.h"

namespace polycover {

// The optimizer's view of a placement: centre i at x[2i], x[2i + 1], and in
// the radius-variable form the radius as one more entry at the end.
std::vector<double> to_decision_vector(const std::vector<Point>& points);
std::vector<double> to_decision_vector(const std::vector<Point>& points, double radius);

// The first n centres held in x.
std::vector<Point> placement_from(const std::vector<double>& x, std::size_t n);

// The sites of a raw decision vector of n entries: its first n / 2 coordinate
// pairs, into `sites` (replaced, storage reused).
void sites_from(const double* x, long n, std::vector<Point>& sites);

// True when none of the n entries of x is an infinity or a NaN.
bool all_finite(const double* x, long n);

// True when every coordinate is a finite number: a diverged optimizer run
// must not reach the diagram.
bool is_finite(const std::vector<Point>& points);
bool is_finite(const std::vector<double>& x);

}  // namespace polycover
