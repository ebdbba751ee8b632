#include "search/radius_reduction.h"

#include "penalty/decision_vector.h"
#include "search/basin_hopping.h"
#include "search/radius_minimization.h"
#include "search/voronoi_iteration.h"

namespace polycover {

namespace {
constexpr double kWorthHopping = 0.999999;
constexpr int kReductionHoppingRounds = 3;
// Above this many circles the hop back at the unlowered radius gets only its
// local optimization: there its rounds succeed often enough to repeat the
// reduction many times over for gains a fresh cycle finds sooner.
constexpr std::size_t kMostWithSecondPhaseRounds = 30;
}  // namespace

Covering reduce_radius(Covering covering, const RadiusReductionSteps& steps) {
    while (true) {
        const std::vector<Point> shrunk = steps.shrink(covering.centres, covering.radius).centres;
        if (!is_finite(shrunk)) return covering;
        Covering polished = steps.polish(shrunk);
        if (!(polished.radius < kWorthHopping * covering.radius)) {
            return polished.radius < covering.radius ? polished : covering;
        }
        covering = std::move(polished);
        std::optional<Covering> hopped = steps.hop(covering.centres, covering.radius);
        if (!hopped) return covering;
        covering = std::move(*hopped);
    }
}

Covering reduce_radius(SearchContext& context, Covering covering) {
    const RadiusReductionSteps steps{
        [&context](std::vector<Point> p, double r) { return sequential_radius_minimization(context, std::move(p), r); },
        [&context](std::vector<Point> p) { return local_search(context, std::move(p)); },
        // Under a stop request the reduction ends with what it has.
        [&context](const std::vector<Point>& p, double r) -> std::optional<Covering> {
            if (context.stop_requested()) return std::nullopt;
            const int second_rounds = p.size() > kMostWithSecondPhaseRounds ? 0 : kReductionHoppingRounds;
            return hop_below_for_reduction(context, p, r, kReductionHoppingRounds, second_rounds);
        },
    };
    return reduce_radius(std::move(covering), steps);
}

}  // namespace polycover
