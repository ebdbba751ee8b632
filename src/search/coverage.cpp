#include "search/coverage.h"

#include <algorithm>
#include <limits>

#include "problem/state.h"
#include "search/decision_vector.h"
#include "search/lattice.h"
#include "search/voronoi_iteration.h"

namespace polycover {

namespace {
constexpr double kInRegion = 1e-9;
}  // namespace

double farthest_distance(Point center, const std::vector<Point>& vertices) {
    double farthest = 0.0;
    for (const Point& v : vertices) farthest = std::max(farthest, center.getDistance(v));
    return farthest;
}

std::vector<Point> constrain_to_region(std::vector<Point> points) {
    if (CONSTRAINT) {
        for (Point& p : points) p = region_projection(p);
    }
    return points;
}

double covering_radius(const std::vector<Point>& points) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    if (points.empty() || !is_finite(points)) return kNever;
    if (CONSTRAINT && std::any_of(points.begin(), points.end(),
                                  [](const Point& p) { return find_minimun_distance(p) > kInRegion; })) {
        return kNever;
    }
    if (points.size() == 1) return farthest_distance(points.front(), border);

    const std::vector<std::vector<Point>> voronoi = generate_Voronoi(points);
    if (voronoi.size() != points.size()) return kNever;
    double radius = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) radius = std::max(radius, farthest_distance(points[i], voronoi[i]));
    return radius;
}

}  // namespace polycover
