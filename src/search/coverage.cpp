#include "search/coverage.h"

#include <algorithm>
#include <limits>

#include "geometry/farthest.h"
#include "penalty/decision_vector.h"
#include "problem/region_geometry.h"
#include "search/voronoi_iteration.h"

namespace polycover {

namespace {
constexpr double kInRegion = 1e-9;
}  // namespace

std::vector<Point> constrain_to_region(const Region& region, std::vector<Point> points) {
    if (region.constrained()) {
        const Region& sites = region.siting_area();
        for (Point& p : points) p = sites.projection(p);
    }
    return points;
}

double covering_radius(SearchContext& context, const std::vector<Point>& points) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    const Region& region = context.region;
    if (points.empty() || !is_finite(points)) return kNever;
    if (region.constrained() && std::any_of(points.begin(), points.end(), [&](const Point& p) {
            return region.siting_area().distance(p) > kInRegion;
        })) {
        return kNever;
    }
    if (points.size() == 1) return farthest_distance(points.front(), border_vertices(region));

    const std::vector<std::vector<Point>> voronoi = clipped_cells(context, points);
    if (voronoi.size() != points.size()) return kNever;
    double radius = 0.0;
    bool some_cell = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A centre in the region lies in its own cell, so an empty cell for it
        // means the clipping lost the cell (a region thinner than its grid):
        // what that cell needs is unknown, and the radius must not be judged.
        if (voronoi[i].empty() && region.contains(points[i])) return kNever;
        some_cell = some_cell || !voronoi[i].empty();
        radius = std::max(radius, farthest_distance(points[i], voronoi[i]));
    }
    return some_cell ? radius : kNever;
}

}  // namespace polycover
