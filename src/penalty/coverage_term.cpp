#include "penalty/coverage_term.h"

namespace polycover {

double coverage_value(const std::vector<Point>& points, const CellVertices& voronoi, double r) {
    double f = 0;
    for_each_excess(points, voronoi, r, [&](std::size_t, Point, double, double e) { f += e * e; });
    return f;
}

void add_coverage_gradient(const std::vector<Point>& points, const CellVertices& voronoi, double r, double* g) {
    for_each_excess(points, voronoi, r, [&](std::size_t i, Point v, double dist, double e) {
        g[2 * i] += 2 * e * (points[i].x - v.x) / dist;
        g[2 * i + 1] += 2 * e * (points[i].y - v.y) / dist;
    });
}

double coverage_radius_derivative(const std::vector<Point>& points, const CellVertices& voronoi, double r) {
    double d = 0;
    for_each_excess(points, voronoi, r, [&](std::size_t, Point, double, double e) { d -= 2 * e; });
    return d;
}

}  // namespace polycover
