/*
 * Penalizes each centre by the squared distance to the boundary point found nearest to it, and
 * adds the matching gradient. Value and gradient apply the same test with the caller's threshold,
 * so they count the same centres and must be given the same threshold to agree.
 */
#include "penalty/boundary_term.h"

#include <cmath>
#include <optional>

#include "geometry/segment.h"

namespace polycover {

double boundary_threshold(const Region& region, double r) { return region.constrained() ? 1e-10 : r; }

namespace {

bool penalized(const EdgePoint& nearest, double threshold) {
    return std::isfinite(nearest.distance) && nearest.distance > threshold;
}

}  // namespace

double boundary_value(const RegionBoundary& boundary, const std::vector<Point>& points, double threshold) {
    double f = 0;
    for (const Point& p : points) {
        const std::optional<EdgePoint> nearest = boundary.nearest_boundary_point(p);
        // The threshold only selects: at threshold 1 a distance of 3 adds 9, not the squared
        // excess 4.
        if (nearest && penalized(*nearest, threshold)) f += nearest->distance * nearest->distance;
    }
    return f;
}

void add_boundary_gradient(const RegionBoundary& boundary, const std::vector<Point>& points, double threshold,
                           double* g) {
    constexpr double kEndTolerance = 1e-10;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point p = points[i];
        const std::optional<EdgePoint> nearest = boundary.nearest_boundary_point(p);
        if (!nearest || !penalized(*nearest, threshold)) continue;
        const EdgePoint& last = *nearest;
        const Point q = last.point;
        // At an end of the edge the distance is to that fixed point. A vertical edge also lands
        // here, where p - q gives the same gradient and the line is not needed.
        if (std::fabs(q.x - last.start.x) < kEndTolerance || std::fabs(q.x - last.end.x) < kEndTolerance) {
            g[2 * i] += 2 * (p.x - q.x);
            g[2 * i + 1] += 2 * (p.y - q.y);
        } else {
            // Squared distance to the edge's supporting line A x + B y + C = 0.
            const double A = last.end.y - last.start.y;
            const double B = last.start.x - last.end.x;
            const double C = last.end.x * last.start.y - last.start.x * last.end.y;
            // For the edge (0,0) to (2,0) and p = (1,-3), A = 0, B = -2 and s = 6, so the y entry
            // gains 2 * -2 * 6 / 4 = -6, which is 2 * (p.y - q.y).
            const double s = A * p.x + B * p.y + C;
            const double norm2 = A * A + B * B;
            g[2 * i] += 2 * A * s / norm2;
            g[2 * i + 1] += 2 * B * s / norm2;
        }
    }
}

}  // namespace polycover
