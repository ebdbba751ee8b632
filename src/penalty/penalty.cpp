/*
 * Evaluates a penalty over the sites packed in a decision vector, as a value or as a gradient,
 * through thin entry points that only choose the radius source and the cell clipping. Each
 * evaluation first turns x into sites, clipped cells and a radius, then adds a coverage part and a
 * boundary part. The boundary threshold d_star is shared state, set anew from the current radius
 * before the boundary part reads it. Cells sit in a static buffer, so evaluations must not overlap
 * or run on several threads.
 */
#include "penalty/penalty.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "penalty/boundary_term.h"
#include "penalty/cells.h"
#include "penalty/coverage_term.h"
#include "penalty/vertex_motion.h"
#include "problem/state.h"

namespace polycover {

namespace {

// Where an evaluation takes its radius from: the global R, or the decision
// vector's last entry (which then also carries the radius term r^2 / penalty_index).
enum class Radius { global, last_entry };

constexpr double failed = std::numeric_limits<double>::quiet_NaN();

// The sites, clipped cells and radius of one evaluation; sites and cells live
// in buffers reused across evaluations, so that their storage is too.
struct Evaluation {
    const std::vector<Point>& points;
    const CellVertices& voronoi;
    double r;
};

// An empty result means failure, which callers turn into NaN. The returned references stay
// meaningful only until the next call, which rebuilds the same cells.
std::optional<Evaluation> evaluate_cells(const double* x, long n, Radius radius, CellClipping clipping,
                                         NeighbourLists lists) {
    // The test on n comes before x[n - 1] is read below: with n = 0 there is no last entry to take
    // as the radius.
    if (!all_finite(x, n) || (radius == Radius::last_entry && n < 1)) return std::nullopt;
    static CellVertices voronoi;
    const std::vector<Point>& points = decision_sites(x, n);
    if (!build_clipped_cells(points, clipping, lists, voronoi)) return std::nullopt;
    return Evaluation{points, voronoi, radius == Radius::last_entry ? x[n - 1] : R};
}

double penalty_value(const double* x, long n, Radius radius, CellClipping clipping) {
    const auto cells = evaluate_cells(x, n, radius, clipping, NeighbourLists::skip);
    if (!cells) return failed;
    const auto& [points, voronoi, r] = *cells;
    double f = coverage_value(points, voronoi, r);
    d_star = boundary_threshold(r);
    f += boundary_value(points, d_star);
    if (radius == Radius::last_entry) f += r * r / penalty_index;
    return f;
}

// The clamp keeps a negative n from giving std::fill an end before its beginning; such a call
// writes nothing.
void fail(double* g, long n) { std::fill(g, g + std::max(n, 0L), failed); }

void fixed_vertex_gradient(double* g, const double* x, long n, CellClipping clipping) {
    const auto cells = evaluate_cells(x, n, Radius::global, clipping, NeighbourLists::skip);
    if (!cells) return fail(g, n);
    const auto& [points, voronoi, r] = *cells;
    // The terms below add into g, so whatever the caller left there must be cleared first.
    std::fill(g, g + n, 0.0);
    add_coverage_gradient(points, voronoi, r, g);
    d_star = boundary_threshold(r);
    add_boundary_gradient(points, d_star, g);
}

void vertex_motion_gradient(double* g, const double* x, long n, Radius radius, CellClipping clipping) {
    const auto cells = evaluate_cells(x, n, radius, clipping, NeighbourLists::rebuild);
    if (!cells) return fail(g, n);
    const auto& [points, voronoi, r] = *cells;
    std::fill(g, g + n, 0.0);
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        // A site without a cell keeps the zeros from the fill and gets only its boundary part.
        if (voronoi[i].empty()) continue;
        build_vertex_neighbors(i, points, voronoi[i]);
        // These two lines assign rather than add, so they must run before the boundary gradient is
        // accumulated.
        g[2 * i] = computer_x_gradient(i, points, r, voronoi[i]);
        g[2 * i + 1] = computer_y_gradient(i, points, r, voronoi[i]);
    }
    d_star = boundary_threshold(r);
    add_boundary_gradient(points, d_star, g);
    // The second summand is the slope of r * r / penalty_index: with r = 3 and penalty_index = 2
    // the value gains 4.5 and the slope 3.
    if (radius == Radius::last_entry) g[n - 1] = coverage_radius_derivative(points, voronoi, r) + 2 * r / penalty_index;
}

}  // namespace

double myvalue(double* x, long n) { return penalty_value(x, n, Radius::global, CellClipping::whole_region); }
void mygrad(double* g, double* x, long n) { fixed_vertex_gradient(g, x, n, CellClipping::whole_region); }

double myvalueR(double* x, long n) { return penalty_value(x, n, Radius::last_entry, CellClipping::whole_region); }
void mygradR(double* g, double* x, long n) {
    vertex_motion_gradient(g, x, n, Radius::last_entry, CellClipping::whole_region);
}

double myvalue_acc(double* x, long n) { return penalty_value(x, n, Radius::global, CellClipping::local_squares); }
void mygrad_acc(double* g, double* x, long n) { fixed_vertex_gradient(g, x, n, CellClipping::local_squares); }
void mygrad_h_acc(double* g, double* x, long n) {
    vertex_motion_gradient(g, x, n, Radius::global, CellClipping::local_squares);
}
double myvalueR_acc(double* x, long n) {
    return penalty_value(x, n, Radius::last_entry, CellClipping::local_squares);
}
void mygradR_acc(double* g, double* x, long n) {
    vertex_motion_gradient(g, x, n, Radius::last_entry, CellClipping::local_squares);
}

}  // namespace polycover
