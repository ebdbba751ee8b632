#include "penalty/vertex_motion.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace polycover {

void VertexMotion::prepare_site(int n, const std::vector<Point>& points, const std::vector<Point>& voronoi,
                                const std::vector<int>& site_neighbours) {
    constexpr double equidistance_tolerance = 1e-9;
    constexpr double midpoint_tolerance = 1e-10;
    const Point site = points[n];
    if (mVertexNeighbours.size() < voronoi.size()) mVertexNeighbours.resize(voronoi.size());
    if (mEdges.size() < voronoi.size()) mEdges.resize(voronoi.size());
    for (std::size_t j = 0; j < voronoi.size(); ++j) mEdges[j].known = false;
    for (std::size_t j = 0; j < voronoi.size(); ++j) {
        const Point v = voronoi[j];
        std::vector<int>& neighbor = mVertexNeighbours[j];
        neighbor.clear();
        const double d1 = site.getDistance(v);
        // Distances within the tolerance have squares apart by less than the
        // tolerance times their sum, below 2 d1 + tolerance: the squares reject
        // most neighbours without a square root, with room for their rounding.
        const double s1 = (site - v).dot(site - v);
        const double limit = 1.01 * equidistance_tolerance * (2 * d1 + equidistance_tolerance) + 1e-14 * s1;
        for (int t : site_neighbours) {
            if (t < 0) continue;
            const double s2 = (points[t] - v).dot(points[t] - v);
            if (std::fabs(s1 - s2) > limit + 1e-14 * s2) continue;
            if (std::fabs(d1 - points[t].getDistance(v)) < equidistance_tolerance) neighbor.push_back(t);
        }
        if (neighbor.size() > 2) {
            std::erase_if(neighbor,
                          [&](int t) { return (0.5 * (site + points[t])).getDistance(v) <= midpoint_tolerance; });
        }
    }
}

namespace {

constexpr double alignment_tolerance = 1e-8;
constexpr VertexDerivative held_fixed{0.0, 0.0};

// A boundary line as y = k0 x + b0, or as the vertical line x = x0.
struct BoundaryLine {
    bool vertical;
    double k0;
    double b0;
    double x0;
};

std::optional<BoundaryLine> boundary_line_of(const std::optional<std::pair<Point, Point>>& edge) {
    if (!edge) return std::nullopt;
    const auto [a, b] = *edge;
    if (std::fabs(a.x - b.x) > alignment_tolerance) {
        const double k0 = (a.y - b.y) / (a.x - b.x);
        return BoundaryLine{false, k0, a.y - a.x * k0, a.x};
    }
    return BoundaryLine{true, 0.0, 0.0, a.x};
}

// The bisector of site p and neighbour q as y = k1 x + b1 (p.y != q.y).
struct Bisector {
    double k1;
    double b1;
};

Bisector bisector_of(Point p, Point q) {
    const double k1 = (q.x - p.x) / (p.y - q.y);
    return {k1, (p.y + q.y) / 2 - (p.x + q.x) / 2 * k1};
}

// Motion of the crossing of a bisector, turning at the rates dk1 and db1, with
// a fixed boundary line; the crossing is u = (b0 - b1) / D, v = (k1 b0 - k0 b1) / D.
VertexDerivative crossing_motion(const BoundaryLine& line, Bisector s, double dk1, double db1) {
    if (line.vertical) return {0.0, line.x0 * dk1 + db1};
    const double D = s.k1 - line.k0;
    const double D2 = D * D;
    return {(-db1 * D - (line.b0 - s.b1) * dk1) / D2,
            (D * (line.b0 * dk1 - line.k0 * db1) - (s.k1 * line.b0 - line.k0 * s.b1) * dk1) / D2};
}

// The circumcentre (U / det, W / det) of site p and neighbours q1, q2 as the
// solution of a u + b v = e, c u + d v = f.
struct CircumcentreSystem {
    double a, b, c, d, e, f, det, U, W;
};

CircumcentreSystem circumcentre_system(Point p, Point q1, Point q2) {
    CircumcentreSystem s{};
    s.a = p.x - q1.x;
    s.b = p.y - q1.y;
    s.c = p.x - q2.x;
    s.d = p.y - q2.y;
    s.e = (p.x * p.x - q1.x * q1.x - (q1.y * q1.y - p.y * p.y)) / 2;
    s.f = (p.x * p.x - q2.x * q2.x - (q2.y * q2.y - p.y * p.y)) / 2;
    s.det = s.a * s.d - s.b * s.c;
    s.U = s.d * s.e - s.b * s.f;
    s.W = s.a * s.f - s.c * s.e;
    return s;
}

// Parallel lines and collinear sites divide by zero; such a vertex is held fixed.
VertexDerivative finite_or_held(VertexDerivative d) {
    return std::isfinite(d.first) && std::isfinite(d.second) ? d : held_fixed;
}

VertexDerivative circumcentre_x(Point p, Point q1, Point q2) {
    const CircumcentreSystem s = circumcentre_system(p, q1, q2);
    const double det2 = s.det * s.det;
    return {(s.det * p.x - s.U) * (s.d - s.b) / det2,
            (s.det * (s.a * p.x + s.f - s.e - s.c * p.x) - (s.d - s.b) * s.W) / det2};
}

VertexDerivative circumcentre_y(Point p, Point q1, Point q2) {
    const CircumcentreSystem s = circumcentre_system(p, q1, q2);
    const double det2 = s.det * s.det;
    return {(s.det * (s.d * p.y + s.e - s.f - s.b * p.y) - (s.a - s.c) * s.U) / det2,
            (s.det * p.y - s.W) * (s.a - s.c) / det2};
}

}  // namespace

// Both coordinates' derivatives of a vertex need its edge, which costs a
// search of the grid: the first finds it for the other.
const std::optional<std::pair<Point, Point>>& VertexMotion::edge_through_vertex(int t, Point vertex) const {
    KnownEdge& edge = mEdges[t];
    if (!edge.known || !(edge.at == vertex)) edge = {true, vertex, mGrid.edge_through(vertex)};
    return edge.edge;
}

VertexDerivative VertexMotion::crossing_x(Point p, Point q, int t, Point vertex) const {
    if (std::fabs(q.x - p.x) < alignment_tolerance) return held_fixed;
    const auto line = boundary_line_of(edge_through_vertex(t, vertex));
    if (!line) return held_fixed;
    if (std::fabs(q.y - p.y) < alignment_tolerance) return {0.5, line->k0 / 2};
    const double dk1 = 1 / (q.y - p.y);
    const double db1 = p.x / (p.y - q.y);
    return crossing_motion(*line, bisector_of(p, q), dk1, db1);
}

VertexDerivative VertexMotion::crossing_y(Point p, Point q, int t, Point vertex) const {
    if (std::fabs(q.y - p.y) < alignment_tolerance) return held_fixed;
    const auto line = boundary_line_of(edge_through_vertex(t, vertex));
    if (!line) return held_fixed;
    if (std::fabs(q.x - p.x) < alignment_tolerance) return {line->vertical ? 0.0 : 1 / (2 * line->k0), 0.5};
    const double dy2 = (p.y - q.y) * (p.y - q.y);
    const double dk1 = (p.x - q.x) / dy2;
    const double db1 = 0.5 - (p.x * p.x - q.x * q.x) / (2 * dy2);
    return crossing_motion(*line, bisector_of(p, q), dk1, db1);
}

VertexDerivative VertexMotion::derivative_x(const std::vector<Point>& points, int n, int t, Point vertex) const {
    const std::vector<int>& L = mVertexNeighbours[t];
    if (L.size() == 1) return finite_or_held(crossing_x(points[n], points[L[0]], t, vertex));
    if (L.size() == 2) return finite_or_held(circumcentre_x(points[n], points[L[0]], points[L[1]]));
    return held_fixed;
}

VertexDerivative VertexMotion::derivative_y(const std::vector<Point>& points, int n, int t, Point vertex) const {
    const std::vector<int>& L = mVertexNeighbours[t];
    if (L.size() == 1) return finite_or_held(crossing_y(points[n], points[L[0]], t, vertex));
    if (L.size() == 2) return finite_or_held(circumcentre_y(points[n], points[L[0]], points[L[1]]));
    return held_fixed;
}

// The excess e of each vertex beyond r changes with the site's own move along
// `axis` and with the vertex's motion; every neighbour sharing the vertex sees
// the same excess, changed by the vertex's motion only.
double VertexMotion::motion_derivative(int n, const std::vector<Point>& points, double r,
                                       const std::vector<Point>& voronoi, Point axis, Rule derivative) const {
    const Point site = points[n];
    double g = 0;
    for (std::size_t j = 0; j < voronoi.size(); ++j) {
        const Point v = voronoi[j];
        const double dist = site.getDistance(v);
        const double e = dist - r;
        if (!(e > 0)) continue;
        const auto [du, dv] = (this->*derivative)(points, n, static_cast<int>(j), v);
        const Point motion(du, dv);
        const double c = 2 * e;
        g += (axis - motion).dot(site - v) * c / dist;
        for (int t : mVertexNeighbours[j]) g -= (points[t] - v).dot(motion) * c / dist;
    }
    return g;
}

double VertexMotion::site_gradient_x(int n, const std::vector<Point>& points, double r,
                                     const std::vector<Point>& voronoi) const {
    return motion_derivative(n, points, r, voronoi, Point(1, 0), &VertexMotion::derivative_x);
}

double VertexMotion::site_gradient_y(int n, const std::vector<Point>& points, double r,
                                     const std::vector<Point>& voronoi) const {
    return motion_derivative(n, points, r, voronoi, Point(0, 1), &VertexMotion::derivative_y);
}

}  // namespace polycover
