#include "penalty/vertex_motion.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace polycover {

namespace {

// Squared distances stand in for distances wherever they can: the distance
// of two points is the square root of their squared distance, bit for bit.
double squared_distance(Point p, Point q) { return (p - q).dot(p - q); }

}  // namespace

inline void VertexMotion::gather_candidates(const std::vector<Point>& points, const std::vector<int>& site_neighbours,
                                            std::vector<Candidate>& candidates) {
    candidates.clear();
    for (int t : site_neighbours) {
        if (t >= 0) candidates.push_back({points[t], t});
    }
}

// Inlined into the loop over a cell's vertices: the call would cost about as
// much as the screening of the candidates.
[[gnu::always_inline]] inline void VertexMotion::collect_equidistant(const std::vector<Point>& points, Point site,
                                                                     const std::vector<Candidate>& candidates, Point v,
                                                                     double d1, std::vector<int>& equidistant) {
    constexpr double kEquidistanceTolerance = 1e-9;
    constexpr double kMidpointTolerance = 1e-10;
    equidistant.clear();
    // A distance within the tolerance of d1 has a square between these
    // bounds, which leave room for the roundings of the squares and of the
    // square root: they reject most candidates without a square root.
    const double reach = 1.01 * kEquidistanceTolerance;
    const double high = (d1 + reach) * (d1 + reach) * (1 + 1e-14);
    const double low = d1 > reach ? (d1 - reach) * (d1 - reach) * (1 - 1e-14) : 0.0;
    for (const Candidate& c : candidates) {
        const double s2 = squared_distance(c.position, v);
        if (s2 > high || s2 < low) continue;
        if (std::fabs(d1 - std::sqrt(s2)) < kEquidistanceTolerance) equidistant.push_back(c.site);
    }
    if (equidistant.size() > 2) {
        std::erase_if(equidistant, [&](int t) { return (0.5 * (site + points[t])).distance(v) <= kMidpointTolerance; });
    }
}

void VertexMotion::equidistant_neighbours(int n, const std::vector<Point>& points, Point vertex,
                                          const std::vector<int>& site_neighbours, std::vector<int>& equidistant) {
    std::vector<Candidate> candidates;
    gather_candidates(points, site_neighbours, candidates);
    collect_equidistant(points, points[n], candidates, vertex, points[n].distance(vertex), equidistant);
}

namespace {

constexpr double kAlignmentTolerance = 1e-8;
constexpr VertexDerivative kHeldFixed{0.0, 0.0};

// A boundary line as y = k0 x + b0, or as the vertical line x = x0.
struct BoundaryLine {
    bool vertical;
    double k0;
    double b0;
    double x0;
};

std::optional<BoundaryLine> boundary_line_of(const std::optional<DirectedEdge>& edge) {
    if (!edge) return std::nullopt;
    const Point a = edge->start;
    const Point b = edge->end;
    if (std::fabs(a.x - b.x) > kAlignmentTolerance) {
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
    return std::isfinite(d.du) && std::isfinite(d.dv) ? d : kHeldFixed;
}

VertexDerivative circumcentre_x(const CircumcentreSystem& s, Point p) {
    const double det2 = s.det * s.det;
    return {(s.det * p.x - s.U) * (s.d - s.b) / det2,
            (s.det * (s.a * p.x + s.f - s.e - s.c * p.x) - (s.d - s.b) * s.W) / det2};
}

VertexDerivative circumcentre_y(const CircumcentreSystem& s, Point p) {
    const double det2 = s.det * s.det;
    return {(s.det * (s.d * p.y + s.e - s.f - s.b * p.y) - (s.a - s.c) * s.U) / det2,
            (s.det * p.y - s.W) * (s.a - s.c) / det2};
}

}  // namespace

// A vertex where the bisector of p and q crosses the boundary edge through
// it; the edge is searched for only when either coordinate's move needs it.
VertexMotionPair VertexMotion::crossing(Point p, Point q, Point vertex) const {
    const bool x_aligned = std::fabs(q.x - p.x) < kAlignmentTolerance;
    const bool y_aligned = std::fabs(q.y - p.y) < kAlignmentTolerance;
    if (x_aligned && y_aligned) return {kHeldFixed, kHeldFixed};
    const auto line = boundary_line_of(grid_.edge_through(vertex));
    if (!line) return {kHeldFixed, kHeldFixed};
    VertexMotionPair m{kHeldFixed, kHeldFixed};
    if (!x_aligned) {
        if (y_aligned) {
            m.x = {0.5, line->k0 / 2};
        } else {
            const double dk1 = 1 / (q.y - p.y);
            const double db1 = p.x / (p.y - q.y);
            m.x = crossing_motion(*line, bisector_of(p, q), dk1, db1);
        }
    }
    if (!y_aligned) {
        if (x_aligned) {
            m.y = {line->vertical ? 0.0 : 1 / (2 * line->k0), 0.5};
        } else {
            const double dy2 = (p.y - q.y) * (p.y - q.y);
            const double dk1 = (p.x - q.x) / dy2;
            const double db1 = 0.5 - (p.x * p.x - q.x * q.x) / (2 * dy2);
            m.y = crossing_motion(*line, bisector_of(p, q), dk1, db1);
        }
    }
    return m;
}

// Inlined into the loop over a cell's vertices, as the screening is.
[[gnu::always_inline]] inline VertexMotionPair VertexMotion::motion_of(const std::vector<Point>& points, int n,
                                                                       const std::vector<int>& L, Point vertex) const {
    if (L.size() == 1) {
        const VertexMotionPair m = crossing(points[n], points[L[0]], vertex);
        return {finite_or_held(m.x), finite_or_held(m.y)};
    }
    if (L.size() == 2) {
        const CircumcentreSystem s = circumcentre_system(points[n], points[L[0]], points[L[1]]);
        return {finite_or_held(circumcentre_x(s, points[n])), finite_or_held(circumcentre_y(s, points[n]))};
    }
    return {kHeldFixed, kHeldFixed};
}

VertexMotionPair VertexMotion::derivatives(const std::vector<Point>& points, int n, const std::vector<int>& L,
                                           Point vertex) const {
    return motion_of(points, n, L, vertex);
}

namespace {

// Adds to g the change of the excesses e at vertex v, dist from the site,
// when the site moves along either axis and v by `motion`: the site's own
// excess, and that of every neighbour sharing the vertex, changed by the
// vertex's motion only. Each term goes into g at once, which fixes the
// rounding.
void add_excess_change(const std::vector<Point>& points, Point site, Point v, double dist, double e,
                       const VertexMotionPair& motion, const std::vector<int>& equidistant, SiteGradient& g) {
    const Point mx(motion.x.du, motion.x.dv);
    const Point my(motion.y.du, motion.y.dv);
    const double c = 2 * e;
    g.x += (Point(1, 0) - mx).dot(site - v) * c / dist;
    g.y += (Point(0, 1) - my).dot(site - v) * c / dist;
    for (int t : equidistant) {
        const Point away = points[t] - v;
        g.x -= away.dot(mx) * c / dist;
        g.y -= away.dot(my) * c / dist;
    }
}

}  // namespace

SiteGradient VertexMotion::site_gradient(int n, const std::vector<Point>& points, double r,
                                         const std::vector<Point>& cell, const std::vector<int>& site_neighbours,
                                         double& radius_slope) {
    const Point site = points[n];
    SiteGradient g{0, 0};
    bool gathered = false;
    // A vertex whose squared distance is below r^2 is not beyond r, whatever
    // the roundings of its square root and of the excess: most vertices are
    // passed over by their squares.
    const double within = r > 0 ? r * r * (1 - 1e-15) : -1.0;
    for (const Point v : cell) {
        const double s1 = squared_distance(site, v);
        if (!(s1 > within)) continue;
        const double dist = std::sqrt(s1);
        const double e = dist - r;
        if (!(e > 0)) continue;
        radius_slope -= 2 * e;
        // Only sites with a vertex beyond r need their neighbours at hand.
        if (!gathered) {
            gather_candidates(points, site_neighbours, candidates_);
            gathered = true;
        }
        collect_equidistant(points, site, candidates_, v, dist, equidistant_);
        add_excess_change(points, site, v, dist, e, motion_of(points, n, equidistant_, v), equidistant_, g);
    }
    return g;
}

}  // namespace polycover
