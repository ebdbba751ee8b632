#include "penalty/coverage_penalty.h"

#include <algorithm>
#include <limits>

#include "penalty/boundary_term.h"
#include "penalty/decision_vector.h"

namespace polycover {

namespace {

constexpr double failed = std::numeric_limits<double>::quiet_NaN();

void fail(double* g, long n) { std::fill(g, g + std::max(n, 0L), failed); }

}  // namespace

CoveragePenalty::CoveragePenalty(const Region& region) : mRegion(region), mCells(region), mMotion(region) {}

void CoveragePenalty::prepare_local_pieces(const std::vector<Point>& points, double half_side) {
    mCells.prepare_local_pieces(points, half_side);
}

double CoveragePenalty::radius_of(const double* x, long n) const {
    return mMode.radius == RadiusMode::last_entry ? x[n - 1] : mMode.fixed_radius;
}

bool CoveragePenalty::build_cells(const double* x, long n, NeighbourLists lists) {
    if (n < 0 || !all_finite(x, n) || (mMode.radius == RadiusMode::last_entry && n < 1)) return false;
    sites_from(x, n, mSites);
    return mCells.build(mSites, mMode.cells, lists, mClipped);
}

double CoveragePenalty::radius_derivative(double r) const {
    return coverage_radius_derivative(mSites, mClipped, r) + 2 * r / mMode.radius_weight;
}

double CoveragePenalty::penalty_value(double r) const {
    double f = coverage_value(mSites, mClipped, r);
    f += boundary_value(mRegion, mSites, boundary_threshold(mRegion, r));
    if (mMode.radius == RadiusMode::last_entry) f += r * r / mMode.radius_weight;
    return f;
}

void CoveragePenalty::fixed_vertex_gradient(double r, long n, double* g) const {
    add_coverage_gradient(mSites, mClipped, r, g);
    add_boundary_gradient(mRegion, mSites, boundary_threshold(mRegion, r), g);
    if (mMode.radius == RadiusMode::last_entry) g[n - 1] = radius_derivative(r);
}

void CoveragePenalty::vertex_motion_gradient(double r, long n, double* g) {
    const std::vector<std::vector<int>>& neighbours = mCells.neighbours();
    for (int i = 0; i < static_cast<int>(mSites.size()); ++i) {
        if (mClipped[i].empty()) continue;
        mMotion.prepare_site(i, mSites, mClipped[i], neighbours[i]);
        g[2 * i] = mMotion.site_gradient_x(i, mSites, r, mClipped[i]);
        g[2 * i + 1] = mMotion.site_gradient_y(i, mSites, r, mClipped[i]);
    }
    add_boundary_gradient(mRegion, mSites, boundary_threshold(mRegion, r), g);
    if (mMode.radius == RadiusMode::last_entry) g[n - 1] = radius_derivative(r);
}

double CoveragePenalty::evaluate(const double* x, long n, Request request) {
    const bool motion = request.gradient != nullptr && mMode.gradient == GradientKind::vertex_motion;
    if (!build_cells(x, n, motion ? NeighbourLists::rebuild : NeighbourLists::skip)) {
        if (request.gradient != nullptr) fail(request.gradient, n);
        return failed;
    }
    const double r = radius_of(x, n);
    if (request.gradient != nullptr) {
        std::fill(request.gradient, request.gradient + n, 0.0);
        if (motion) {
            vertex_motion_gradient(r, n, request.gradient);
        } else {
            fixed_vertex_gradient(r, n, request.gradient);
        }
    }
    return request.value ? penalty_value(r) : failed;
}

double CoveragePenalty::value(const double* x, optimizer::INT n) { return evaluate(x, n, Request{true, nullptr}); }

void CoveragePenalty::gradient(double* g, const double* x, optimizer::INT n) { evaluate(x, n, Request{false, g}); }

}  // namespace polycover
