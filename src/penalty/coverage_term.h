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
// Most vertices lie well within r: a squared distance below r * r, rounded
// as it is, lies below the exact square, so that its root, correctly
// rounded, is r at most. Such vertices have no excess and no root is taken.
template <class Visit>
void for_each_excess(const std::vector<Point>& points, const CellVertices& voronoi, double r, Visit visit) {
    const double within = r > 0 ? r * r : 0;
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
