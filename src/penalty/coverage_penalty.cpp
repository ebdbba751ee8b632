/*
 * Evaluates the penalty of a decision vector, its gradient, or both, from a single set of clipped
 * cells. evaluate() unpacks and checks the vector, builds the cells, and only then lets the terms
 * read sites_, clipped_ and the boundary sites, which all belong to the latest build. The gradient
 * is assembled from zero in a fixed order, because some steps assign entries and others add to
 * them.
 */
#include "penalty/coverage_penalty.h"

#include <algorithm>
#include <limits>

#include "penalty/boundary_term.h"
#include "penalty/decision_vector.h"
#include "penalty/spacing_term.h"

namespace polycover {

namespace {

constexpr double kFailed = std::numeric_limits<double>::quiet_NaN();

// evaluate() also comes here with a negative n, for which the fill must be empty.
void fail(double* g, long n) { std::fill(g, g + std::max(n, 0L), kFailed); }

}  // namespace

// motion_ takes the edge grid of cells_, so cells_ has to stay declared before it.
CoveragePenalty::CoveragePenalty(const Region& region) : region_(region), cells_(region), motion_(cells_.edge_grid()) {}

void CoveragePenalty::prepare_local_pieces(const std::vector<Point>& points, double half_side) {
    cells_.prepare_local_pieces(points, half_side);
}

double CoveragePenalty::radius_of(const double* x, long n) const {
    return mode_.radius == RadiusMode::last_entry ? x[n - 1] : mode_.fixed_radius;
}

bool CoveragePenalty::build_cells(const double* x, long n, NeighbourLists lists) {
    // The sign of n is tested before any entry is read, and the radius mode needs at least one
    // entry for x[n - 1] to exist.
    if (n < 0 || !all_finite(x, n) || (mode_.radius == RadiusMode::last_entry && n < 1)) return false;
    sites_from(x, n, sites_);
    gather_boundary_sites();
    return cells_.build(sites_, mode_.cells, lists, clipped_);
}

// Derivative of r^2 / weight: with r = 3 and weight 2 it is 3.
double CoveragePenalty::radius_term_slope(double r) const { return 2 * r / mode_.radius_weight; }

double CoveragePenalty::radius_derivative(double r) const {
    return coverage_radius_derivative(sites_, clipped_, r) + radius_term_slope(r);
}

// A site well inside the siting area adds nothing to the boundary term, and
// finding that out costs a pass over the region's edges: the term sees only
// the other sites, which leaves its value and gradient bit for bit as they are.
void CoveragePenalty::gather_boundary_sites() {
    const RegionEdgeGrid& grid = cells_.siting_boundary().grid();
    boundary_sites_.clear();
    boundary_index_.clear();
    const Point* const sites = sites_.data();
    for (std::size_t i = 0; i < sites_.size(); ++i) {
        if (grid.well_inside(sites[i])) continue;
        boundary_sites_.push_back(sites[i]);
        // Keeps the way back to the full vector: if site 4 is the only one gathered, its gradient
        // pair 0, 1 belongs in g[8], g[9].
        boundary_index_.push_back(i);
    }
}

double CoveragePenalty::boundary_part(double r) const {
    return boundary_value(cells_.siting_boundary(), boundary_sites_, boundary_threshold(region_, r));
}

void CoveragePenalty::add_boundary_part(double r, double* g) {
    // The term adds to what it is given, so the compact buffer starts from zero at every
    // evaluation.
    boundary_gradient_.assign(2 * boundary_sites_.size(), 0.0);
    add_boundary_gradient(cells_.siting_boundary(), boundary_sites_, boundary_threshold(region_, r),
                          boundary_gradient_.data());
    for (std::size_t k = 0; k < boundary_index_.size(); ++k) {
        g[2 * boundary_index_[k]] += boundary_gradient_[2 * k];
        g[2 * boundary_index_[k] + 1] += boundary_gradient_[2 * k + 1];
    }
}

double CoveragePenalty::penalty_value(double r) {
    double f = coverage_value(sites_, clipped_, r);
    f += boundary_part(r);
    if (min_spacing_ > 0) f += spacing_value(sites_, fixed_, min_spacing_);
    if (mode_.radius == RadiusMode::last_entry) f += r * r / mode_.radius_weight;
    return f;
}

void CoveragePenalty::fixed_vertex_gradient(double r, long n, double* g) {
    add_coverage_gradient(sites_, clipped_, r, g);
    add_boundary_part(r, g);
    // Assigned rather than added, since this derivative is the whole radius entry. The boundary
    // term has no share in it: r at most moves that term's threshold.
    if (mode_.radius == RadiusMode::last_entry) g[n - 1] = radius_derivative(r);
}

void CoveragePenalty::vertex_motion_gradient(double r, long n, double* g) {
    const std::vector<std::vector<int>>& neighbours = cells_.neighbours();
    // Handed to every site_gradient call and read after the loop as the coverage part of the
    // radius entry, so it must start at zero.
    double coverage_slope = 0;
    for (int i = 0; i < static_cast<int>(sites_.size()); ++i) {
        // A site without a cell keeps the zeros evaluate() wrote, though the boundary term may
        // still add to them.
        if (clipped_[i].empty()) continue;
        const SiteGradient site = motion_.site_gradient(i, sites_, r, clipped_[i], neighbours[i], coverage_slope);
        // These entries are overwritten, so the boundary part has to come after the loop or it
        // would be lost.
        g[2 * i] = site.x;
        g[2 * i + 1] = site.y;
    }
    add_boundary_part(r, g);
    if (mode_.radius == RadiusMode::last_entry) g[n - 1] = coverage_slope + radius_term_slope(r);
}

double CoveragePenalty::evaluate(const double* x, long n, Request request) {
    // Only the moving-vertex gradient reads the neighbour lists; other evaluations skip rebuilding
    // them.
    const bool motion = request.gradient != nullptr && mode_.gradient == GradientKind::vertex_motion;
    if (!build_cells(x, n, motion ? NeighbourLists::rebuild : NeighbourLists::skip)) {
        if (request.gradient != nullptr) fail(request.gradient, n);
        return kFailed;
    }
    const double r = radius_of(x, n);
    if (request.gradient != nullptr) {
        std::fill(request.gradient, request.gradient + n, 0.0);
        if (motion) {
            vertex_motion_gradient(r, n, request.gradient);
        } else {
            fixed_vertex_gradient(r, n, request.gradient);
        }
        if (min_spacing_ > 0) add_spacing_gradient(sites_, fixed_, min_spacing_, request.gradient);
        // Comes after every term so that nothing is added to a fixed site again: with 2 fixed
        // sites, g[0] to g[3] are cleared. The minimum with n keeps the fill inside the vector.
        std::fill(request.gradient, request.gradient + std::min(static_cast<long>(2 * fixed_), n), 0.0);
    }
    // A gradient-only request returns NaN even when it succeeds, so the return value alone does
    // not reveal a failure there.
    return request.value ? penalty_value(r) : kFailed;
}

double CoveragePenalty::value(const double* x, optimizer::INT n) { return evaluate(x, n, Request{true, nullptr}); }

void CoveragePenalty::gradient(double* g, const double* x, optimizer::INT n) { evaluate(x, n, Request{false, g}); }

double CoveragePenalty::value_and_gradient(double* g, const double* x, optimizer::INT n) {
    return evaluate(x, n, Request{true, g});
}

}  // namespace polycover
