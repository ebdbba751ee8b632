#pragma once

#include <cmath>
#include <vector>

#include "geometry/point.h"

namespace polycover {

// Vertex lists of the clipped cells, one per site in site order; all pieces of
// a cell follow one another, and an empty list means the cell misses the region.
using CellVertices = std::vector<std::vector<Point>>;

// Calls visit(i, vertex, dist, e) for every vertex of cell i lying farther
// than r from site i, with dist its distance and e = dist - r > 0 its excess.
// Most vertices lie well within r: below a squared distance whose margin
// exceeds the roundings of the square and the root, the root cannot exceed r
// and is not taken. Tiny radii, whose squares lose precision, keep no bound.
template <class Visit>
void for_each_excess(const std::vector<Point>& points, const CellVertices& voronoi, double r, Visit visit) {
    const double within = r > 1e-100 ? r * r * (1 - 1e-12) : 0;
    for (std::size_t i = 0; i < voronoi.size(); ++i) {
        const Point site = points[i];
        for (const Point& v : voronoi[i]) {
            const Point d = site - v;
            const double squared = d.dot(d);
            if (squared < within) continue;
            // As Point::getDistance, to the last bit.
            const double dist = std::sqrt(squared);
            const double e = dist - r;
            if (e > 0) visit(i, v, dist, e);
        }
    }
}

// Sum of squared excesses of the cell vertices over r.
double coverage_value(const std::vector<Point>& points, const CellVertices& voronoi, double r);

// Adds to g[2i], g[2i + 1] the coverage gradient with every vertex held fixed.
void add_coverage_gradient(const std::vector<Point>& points, const CellVertices& voronoi, double r, double* g);

// Derivative of coverage_value with respect to r.
double coverage_radius_derivative(const std::vector<Point>& points, const CellVertices& voronoi, double r);

}  // namespace polycover
