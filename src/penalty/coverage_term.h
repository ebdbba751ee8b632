#pragma once

#include <vector>

#include "geometry/point.h"

namespace polycover {

// Vertex lists of the clipped cells, one per site in site order; all pieces of
// a cell follow one another, and an empty list means the cell misses the region.
using CellVertices = std::vector<std::vector<Point>>;

// Calls visit(i, vertex, dist, e) for every vertex of cell i lying farther
// than r from site i, with dist its distance and e = dist - r > 0 its excess.
template <class Visit>
void for_each_excess(const std::vector<Point>& points, const CellVertices& voronoi, double r, Visit visit) {
    for (std::size_t i = 0; i < voronoi.size(); ++i) {
        for (const Point& v : voronoi[i]) {
            const double dist = points[i].getDistance(v);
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
