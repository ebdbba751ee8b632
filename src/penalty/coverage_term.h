#pragma once

#include <vector>

#include "geometry/point.h"

namespace polycover {

// Vertex lists of the clipped cells, one per site in site order; all pieces of
// a cell follow one another, and an empty list means the cell misses the region.
using CellVertices = std::vector<std::vector<Point>>;

// Sum of squared excesses of the cell vertices over r.
double coverage_value(const std::vector<Point>& points, const CellVertices& voronoi, double r);

// Adds to g[2i], g[2i + 1] the coverage gradient with every vertex held fixed.
void add_coverage_gradient(const std::vector<Point>& points, const CellVertices& voronoi, double r, double* g);

// Derivative of coverage_value with respect to r.
double coverage_radius_derivative(const std::vector<Point>& points, const CellVertices& voronoi, double r);

}  // namespace polycover
