#include "search/radius_reduction.h"

#include "problem/state.h"
#include "search/basin_hopping.h"
#include "search/decision_vector.h"
#include "search/sumt.h"
#include "search/voronoi_iteration.h"

namespace polycover {

namespace {
constexpr double kWorthHopping = 0.999999;
constexpr int kHoppingRounds = 3;
}  // namespace

std::vector<Point> reduce_radius(std::vector<Point> points, const RadiusReductionSteps& steps) {
    while (true) {
        const std::vector<Point> shrunk = steps.shrink(points, R).first;
        if (!is_finite(shrunk)) return points;
        auto [polished, radius] = steps.polish(shrunk);
        if (radius < kWorthHopping * R) {
            points = std::move(polished);
            R = radius;
            auto [hopped, covered] = steps.hop(points);
            if (covered == 0) return points;
            points = std::move(hopped);
        } else {
            if (radius < R) {
                R = radius;
                return polished;
            }
            return points;
        }
    }
}

std::vector<Point> OERA(std::vector<Point> points) {
    const int n = static_cast<int>(points.size());
    const RadiusReductionSteps steps{
        [n](std::vector<Point> p, double r) { return SUMT(std::move(p), r, n); },
        local_search,
        [](const std::vector<Point>& p) { return TPMBH_h(p, kHoppingRounds); },
    };
    return reduce_radius(std::move(points), steps);
}

}  // namespace polycover
