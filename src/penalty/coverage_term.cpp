#include "penalty/coverage_term.h"

#include <cmath>

namespace polycover {

namespace {

// Calls visit(i, d, dist, e) for every vertex v of cell i lying farther than
// r from site i, with d = site i - v, dist its length and e = dist - r > 0 the
// excess. Most vertices lie well within r: a squared distance below r * r,
// rounded as it is, lies below the exact square, so that its root, correctly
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
            if (e > 0) visit(i, d, dist, e);
        }
    }
}

}  // namespace

double coverage_value(const std::vector<Point>& points, const CellVertices& voronoi, double r) {
    double f = 0;
    for_each_excess(points, voronoi, r, [&](std::size_t, Point, double, double e) { f += e * e; });
    return f;
}

void add_coverage_gradient(const std::vector<Point>& points, const CellVertices& voronoi, double r, double* g) {
    for_each_excess(points, voronoi, r, [&](std::size_t i, Point d, double dist, double e) {
        g[2 * i] += 2 * e * d.x / dist;
        g[2 * i + 1] += 2 * e * d.y / dist;
    });
}

double coverage_radius_derivative(const std::vector<Point>& points, const CellVertices& voronoi, double r) {
    double d = 0;
    for_each_excess(points, voronoi, r, [&](std::size_t, Point, double, double e) { d -= 2 * e; });
    return d;
}

}  // namespace polycover
