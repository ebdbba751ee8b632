#pragma once

#include <cstddef>
#include <vector>

#include "geometry/point.h"
#include "optimizer/objective.h"
#include "penalty/cells.h"
#include "penalty/coverage_term.h"
#include "penalty/vertex_motion.h"
#include "problem/region.h"
#include "problem/stop_request.h"

namespace polycover {

// Where an evaluation takes its radius from: a fixed radius, or the decision
// vector's last entry, which then also carries the radius term r^2 / weight.
enum class RadiusMode { fixed, last_entry };

// How the gradient treats the clipped cells' vertices: held fixed, or
// following the sites as they move.
enum class GradientKind { fixed_vertices, vertex_motion };

struct PenaltyMode {
    RadiusMode radius = RadiusMode::fixed;
    // The radius of RadiusMode::fixed.
    double fixed_radius = 0.0;
    // The weight of the radius term of RadiusMode::last_entry.
    double radius_weight = 1.0;
    CellClipping cells = CellClipping::whole_region;
    GradientKind gradient = GradientKind::fixed_vertices;
};

// A placement counts as a covering at a radius when its fixed-radius penalty
// there is below this.
inline constexpr double kCovered = 1e-15;

// The fixed-radius penalty at r.
inline PenaltyMode fixed_radius_mode(double r, CellClipping cells,
                                     GradientKind gradient = GradientKind::fixed_vertices) {
    return {RadiusMode::fixed, r, 1.0, cells, gradient};
}

// The radius-variable penalty with radius term r^2 / weight; its gradient
// follows the vertices, since the radius moves them all.
inline PenaltyMode radius_variable_mode(double weight, CellClipping cells) {
    return {RadiusMode::last_entry, 0.0, weight, cells, GradientKind::vertex_motion};
}

// The coverage penalty of placements of one region: the sum over the clipped
// cells of the squared excess of their vertices' distances over the radius,
// plus the squared distance of centres beyond the boundary (beyond a hair
// under the constraint, beyond the radius otherwise), plus in the radius-
// variable mode r^2 / weight. Holds the region by reference, the local pieces
// of the accelerated mode and every scratch buffer, so that evaluations
// allocate little; not thread-safe: one per search.
//
// The decision vector x of n entries holds site i at x[2i], x[2i + 1]; in the
// radius-variable mode the radius is x[n - 1]. A vector holding a non-finite
// entry, or one whose diagram cannot give every site a cell, is a failed
// evaluation: the value is NaN and the gradient is all NaN, which the
// optimizer's repair takes over. A single site's cell is the whole region;
// with no site only the radius term (in the radius-variable mode) remains.
class CoveragePenalty final : public optimizer::Objective {
public:
    explicit CoveragePenalty(const Region& region);
    CoveragePenalty(Region&&) = delete;

    const Region& region() const { return region_; }
    const PenaltyMode& mode() const { return mode_; }
    void set_mode(const PenaltyMode& mode) { mode_ = mode; }

    // Local pieces for the accelerated cells: the region inside the square of
    // half-side `half_side` around each site of `points`. Evaluations in the
    // local mode need one piece per site; they fail otherwise.
    void prepare_local_pieces(const std::vector<Point>& points, double half_side);
    const std::vector<std::vector<Polygon>>& local_pieces() const { return cells_.local_pieces(); }

    // What one evaluation computes: the value, and the gradient into
    // `gradient` (n entries, every one set) when it is not null.
    struct Request {
        bool value = true;
        double* gradient = nullptr;
    };
    // The one entry: returns the value (NaN when not requested or failed).
    double evaluate(const double* x, long n, Request request);

    double value(const double* x, optimizer::INT n) override;
    void gradient(double* g, const double* x, optimizer::INT n) override;
    // The line search asks for both at most trial points: one diagram and one
    // clipping serve them, where the two calls would build each twice.
    bool has_value_and_gradient() const override { return true; }
    double value_and_gradient(double* g, const double* x, optimizer::INT n) override;

    // The first `fixed` sites never move: their gradient entries stay 0, so
    // that the descent leaves them exactly where they are. With a spacing
    // above 0 the penalty also holds the spacing term (see spacing_value).
    void set_site_rules(std::size_t fixed, double min_spacing) {
        fixed_ = fixed;
        min_spacing_ = min_spacing;
    }

    // Builds the diagrams of large placements on the threads of `pool`
    // (null: in the caller alone), which must outlive the penalty.
    void use_threads(TaskPool* pool) { cells_.use_threads(pool); }

    // Minimisations of this penalty end early once `stop` is requested (null:
    // never); the search that owns the penalty sets it.
    void set_stop_request(const StopRequest* stop) { stop_ = stop; }
    bool stop_requested() const override { return stop_ != nullptr && stop_->requested(); }

private:
    double radius_of(const double* x, long n) const;
    bool build_cells(const double* x, long n, NeighbourLists lists);
    void gather_boundary_sites();
    double boundary_part(double r) const;
    void add_boundary_part(double r, double* g);
    double penalty_value(double r);
    // The derivative in r of the radius term, and of the whole penalty with
    // the cells held.
    double radius_term_slope(double r) const;
    double radius_derivative(double r) const;
    void fixed_vertex_gradient(double r, long n, double* g);
    void vertex_motion_gradient(double r, long n, double* g);

    const Region& region_;
    PenaltyMode mode_;
    ClippedCells cells_;
    VertexMotion motion_;
    std::vector<Point> sites_;
    CellVertices clipped_;
    const StopRequest* stop_ = nullptr;
    std::size_t fixed_ = 0;
    double min_spacing_ = 0.0;
    // The sites the boundary term can reach, their indices and their part
    // of the gradient.
    std::vector<Point> boundary_sites_;
    std::vector<std::size_t> boundary_index_;
    std::vector<double> boundary_gradient_;
};

}  // namespace polycover
