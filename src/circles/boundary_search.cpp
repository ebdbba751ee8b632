#include "circles/boundary_search.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "circles/segment_search.h"
#include "circles/tolerance.h"
#include "geometry/farthest.h"
#include "geometry/segment.h"

namespace polycover {

namespace {

// The search starts from this as its best radius: edges that cannot beat it
// are skipped, and centres needing more are never taken.
constexpr double kLargestSearchedRadius = 100000.0;

// Replaces `edges` by the edges of `boundary` that come within the
// unconstrained radius (up to the tolerance), nearest first.
void reachable_edges(const Polygon& boundary, const Circle& unconstrained, std::vector<ReachableEdge>& edges) {
    const std::size_t n = boundary.size();
    edges.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const Point projected_point =
            nearest_point_on_segment(boundary[i], boundary[(i + 1) % n], unconstrained.center);
        const double projected_dist = projected_point.distance(unconstrained.center);
        if (projected_dist - unconstrained.radius < kLengthTolerance) edges.push_back({i, projected_dist});
    }
    std::sort(edges.begin(), edges.end(), [](const auto& l, const auto& r) { return l.distance < r.distance; });
}

// An end of edge [first, second] is the best centre on it when moving from
// it into the edge only takes the centre away from its farthest point; the
// first end that is wins.
std::optional<Circle> optimal_edge_end(Point first, Point second, const std::vector<Point>& points) {
    for (const Point& end : {first, second}) {
        const FarthestPoint pivot = farthest_point(end, points, kLengthTolerance);
        const Point pivot_project_point = nearest_point_on_segment(first, second, points[pivot.index]);
        if ((pivot_project_point - end).norm() <= kLengthTolerance) return Circle{end, pivot.distance};
    }
    return std::nullopt;
}

}  // namespace

std::optional<Circle> best_centre_on_boundary(const std::vector<Point>& points, const Polygon& boundary,
                                              const Circle& unconstrained, BoundarySearchBuffers& buffers) {
    const std::size_t n = boundary.size();
    std::optional<Circle> best;
    double best_cover_radius = kLargestSearchedRadius;
    reachable_edges(boundary, unconstrained, buffers.edges);
    for (const auto& [edge, distance] : buffers.edges) {
        // A centre at distance D from the unconstrained one needs a radius of
        // at least sqrt(r^2 + D^2); NaN (best below r) skips nothing.
        if (distance > std::sqrt(best_cover_radius * best_cover_radius - unconstrained.radius * unconstrained.radius)) {
            continue;
        }
        const Point first = boundary[edge];
        const Point second = boundary[(edge + 1) % n];
        std::optional<Circle> found = optimal_edge_end(first, second, points);
        if (!found) found = best_centre_on_segment(first, second, points, buffers.segment);
        if (found->radius <= best_cover_radius + kLengthTolerance) {
            best = found;
            best_cover_radius = found->radius;
        }
    }
    return best;
}

}  // namespace polycover
