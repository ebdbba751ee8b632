#include "penalty/coverage_term.h"

#include "geometry/lanes.h"

namespace polycover {

namespace {

// Two vertices of one cell, their abscissae and ordinates apart, with their
// distances from the cell's site and their excesses over r, +0 where the
// distance does not exceed r (or is NaN). Every vertex takes its root: one
// within r has no excess either way.
struct VertexPair {
    Lanes x;
    Lanes y;
    Lanes dist;
    Lanes excess;
};

VertexPair vertex_pair(Lanes site_x, Lanes site_y, Point a, Point b, Lanes r) {
    VertexPair pair{Lanes{a.x, b.x}, Lanes{a.y, b.y}, Lanes{}, Lanes{}};
    // v - site squares as site - v does, and needs no copy of the site.
    const Lanes dx = pair.x - site_x;
    const Lanes dy = pair.y - site_y;
    pair.dist = lane_sqrt(dx * dx + dy * dy);
    pair.excess = positive_part(pair.dist - r);
    return pair;
}

// Calls visit(pair) for the vertices of a cell two by two, in vertex order,
// lane 0 first; an odd first vertex goes alone, with a copy of itself whose
// excess is +0, so that +0 excesses must leave a sum as it is.
template <class Visit>
void for_each_vertex_pair(Point site, const std::vector<Point>& cell, double r, Visit visit) {
    const Lanes x{site.x, site.x};
    const Lanes y{site.y, site.y};
    const Lanes radius{r, r};
    const Point* v = cell.data();
    const Point* const end = v + cell.size();
    if (cell.size() % 2 != 0) {
        VertexPair first = vertex_pair(x, y, *v, *v, radius);
        first.excess[1] = 0;
        visit(first);
        ++v;
    }
    if (cell.size() % 4 >= 2) {
        visit(vertex_pair(x, y, v[0], v[1], radius));
        v += 2;
    }
    // Two pairs a round, for half the loop's own instructions.
    for (; v != end; v += 4) {
        visit(vertex_pair(x, y, v[0], v[1], radius));
        visit(vertex_pair(x, y, v[2], v[3], radius));
    }
}

}  // namespace

// f only grows from +0, so that adding a +0 excess squared leaves it as is.
double coverage_value(const std::vector<Point>& points, const CellVertices& voronoi, double r) {
    Lanes f{0, 0};
    for (std::size_t i = 0; i < voronoi.size(); ++i) {
        for_each_vertex_pair(points[i], voronoi[i], r,
                             [&](const VertexPair& pair) { f = add_lanes(f, pair.excess * pair.excess); });
    }
    return f[0];
}

// Vertices without excess must leave g as it is, even a -0 entry: every term
// t is subtracted as -t (x - (-t) is x + t to the last bit, NaNs included),
// so that those subtract +0, the identity of subtraction, once their
// quotient (NaN for a vertex on the site) is masked off.
void add_coverage_gradient(const std::vector<Point>& points, const CellVertices& voronoi, double r, double* g) {
    for (std::size_t i = 0; i < voronoi.size(); ++i) {
        const Lanes site_x{points[i].x, points[i].x};
        const Lanes site_y{points[i].y, points[i].y};
        double gx = g[2 * i];
        double gy = g[2 * i + 1];
        for_each_vertex_pair(points[i], voronoi[i], r, [&](const VertexPair& pair) {
            const LaneMask beyond = pair.excess > 0;
            // Most pairs in a disk's cells lie within r: they would add +0s.
            if (!any_lane(beyond)) return;
            // -2 e is -(2 e), and products and quotients with it the exact
            // negations.
            const Lanes twice = -2 * pair.excess;
            const Lanes tx = masked(beyond, twice * (site_x - pair.x) / pair.dist);
            const Lanes ty = masked(beyond, twice * (site_y - pair.y) / pair.dist);
            gx -= tx[0];
            gy -= ty[0];
            gx -= tx[1];
            gy -= ty[1];
        });
        g[2 * i] = gx;
        g[2 * i + 1] = gy;
    }
}

// d only falls from +0; subtracting a +0 leaves it as it is.
double coverage_radius_derivative(const std::vector<Point>& points, const CellVertices& voronoi, double r) {
    double d = 0;
    for (std::size_t i = 0; i < voronoi.size(); ++i) {
        for_each_vertex_pair(points[i], voronoi[i], r, [&](const VertexPair& pair) {
            const Lanes twice = 2 * pair.excess;
            d -= twice[0];
            d -= twice[1];
        });
    }
    return d;
}

}  // namespace polycover
