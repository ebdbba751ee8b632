#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "penalty/coverage_penalty.h"
#include "penalty/decision_vector.h"
#include "problem/random.h"
#include "problem/random_placement.h"
#include "problem/region.h"

namespace polycover {

namespace penalty_test {

inline const Polygon kUnitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
inline const std::vector<Polygon> kTwoHoles{{{0.2, 0.2}, {0.35, 0.2}, {0.35, 0.35}, {0.2, 0.35}},
                                            {{0.55, 0.6}, {0.8, 0.55}, {0.7, 0.8}}};

// n points of the region from a fixed seed, so that a failing case can be replayed.
inline std::vector<Point> seeded_points(const Region& region, int n, std::uint64_t seed) {
    SeedSequence seeds(seed);
    return random_placement(region, n, seeds);
}

// One way of evaluating the penalty; every mode a search sets is one of these.
struct PenaltyForm {
    const char* name;
    RadiusMode radius;
    CellClipping cells;
    GradientKind gradient;

    bool radius_entry() const { return radius == RadiusMode::last_entry; }
    // The mode at fixed radius r, or with radius term r^2 / weight.
    PenaltyMode mode(double r, double weight) const {
        return radius_entry() ? radius_variable_mode(weight, cells) : fixed_radius_mode(r, cells, gradient);
    }
    // The decision vector of `sites` for this form, radius r appended when it reads one.
    std::vector<double> decision_vector(const std::vector<Point>& sites, double r) const {
        return radius_entry() ? to_decision_vector(sites, r) : to_decision_vector(sites);
    }
};

inline const std::vector<PenaltyForm> kAllForms{
    {"exact", RadiusMode::fixed, CellClipping::whole_region, GradientKind::fixed_vertices},
    {"exact, vertex motion at R", RadiusMode::fixed, CellClipping::whole_region, GradientKind::vertex_motion},
    {"accelerated", RadiusMode::fixed, CellClipping::local_pieces, GradientKind::fixed_vertices},
    {"accelerated, vertex motion at R", RadiusMode::fixed, CellClipping::local_pieces, GradientKind::vertex_motion},
    {"radius variable", RadiusMode::last_entry, CellClipping::whole_region, GradientKind::vertex_motion},
    {"radius variable, accelerated", RadiusMode::last_entry, CellClipping::local_pieces, GradientKind::vertex_motion},
};

inline double value_of(CoveragePenalty& penalty, const std::vector<double>& x) {
    return penalty.value(x.data(), static_cast<long>(x.size()));
}

// The gradient the penalty writes for x, in an array as long as x unless
// `size` asks for more (entries it must leave alone start at -7).
inline std::vector<double> gradient_of(CoveragePenalty& penalty, const std::vector<double>& x, std::size_t size = 0) {
    std::vector<double> g(std::max(size, x.size()), -7.0);
    penalty.gradient(g.data(), x.data(), static_cast<long>(x.size()));
    return g;
}

}  // namespace penalty_test

}  // namespace polycover
