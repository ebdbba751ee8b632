#include "penalty/boundary_term.h"

#include <cmath>

#include "geometry/segment.h"
#include "problem/state.h"

namespace polycover {

double boundary_threshold(double r) { return CONSTRAINT ? 1e-10 : r; }

namespace {

// Visits the nearest boundary point for each boundary the centre lies beyond:
// the border when the centre is outside it, otherwise every hole containing it.
template <class Visit>
void for_each_crossed_boundary(Point p, Visit visit) {
    if (!p.is_in_polygon(border)) {
        visit(nearest_edge_point(border, p));
        return;
    }
    for (const Polygon& hole : holes) {
        if (p.is_in_polygon(hole)) visit(nearest_edge_point(hole, p));
    }
}

bool penalized(const EdgePoint& nearest, double threshold) {
    return std::isfinite(nearest.distance) && nearest.distance > threshold;
}

}  // namespace

double boundary_value(const std::vector<Point>& points, double threshold) {
    double f = 0;
    for (const Point& p : points) {
        for_each_crossed_boundary(p, [&](const EdgePoint& nearest) {
            if (penalized(nearest, threshold)) f += nearest.distance * nearest.distance;
        });
    }
    return f;
}

void add_boundary_gradient(const std::vector<Point>& points, double threshold, double* g) {
    constexpr double end_tolerance = 1e-10;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point p = points[i];
        // With nested holes the last containing one decides the direction.
        EdgePoint last{0.0, {}, {}, {}};
        for_each_crossed_boundary(p, [&](const EdgePoint& nearest) { last = nearest; });
        if (!penalized(last, threshold)) continue;
        const Point q = last.point;
        if (std::fabs(q.x - last.start.x) < end_tolerance || std::fabs(q.x - last.end.x) < end_tolerance) {
            g[2 * i] += 2 * (p.x - q.x);
            g[2 * i + 1] += 2 * (p.y - q.y);
        } else {
            // Squared distance to the edge's supporting line A x + B y + C = 0.
            const double A = last.end.y - last.start.y;
            const double B = last.start.x - last.end.x;
            const double C = last.end.x * last.start.y - last.start.x * last.end.y;
            const double s = A * p.x + B * p.y + C;
            const double norm2 = A * A + B * B;
            g[2 * i] += 2 * A * s / norm2;
            g[2 * i + 1] += 2 * B * s / norm2;
        }
    }
}

}  // namespace polycover
