#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "geometry/point.h"
#include "problem/region.h"
#include "problem/run_context.h"
#include "search/search_context.h"

namespace polycover {

// Once a search cycle has not improved the run's best, the next one's basin
// hopping looks for a covering up to this factor above the best, not below
// it: from a random placement a covering below the best of a run that has
// settled is rarely found in the rounds allowed, and failed rounds cost the
// most, so such a run stays in the first good basin it met. A covering near
// the best is found in a few rounds, and the radius reduction then takes it
// to the bottom of its own basin, which may lie lower. While cycles improve
// the best they aim below it.
inline constexpr double kCycleHopSlack = 1.01;
// Only up to this many circles: at 100 a run of 60 s ends higher with the
// slack, its cycles being too long to reach many basins' bottoms.
inline constexpr int kMostWithHopSlack = 30;

// The phases one run is built from; solve_run uses the real ones.
struct SchedulePhases {
    // First placement and radius of the run (the radius need not cover).
    std::function<RadiusEstimate(int n)> initial;
    // A random placement of n centres in the region.
    std::function<std::vector<Point>(int n)> random_start;
    // Placement -> a covering near it.
    std::function<Covering(std::vector<Point>)> polish;
    // Looks for a covering at or below a radius: (placement, radius) -> covering or nothing.
    std::function<std::optional<Covering>(const std::vector<Point>&, double)> hop;
    // Given a covering, lowers its radius as far as it can.
    std::function<Covering(Covering)> reduce;
    // The run's final placement -> a covering at its local optimum, or
    // nothing; optional (a run without it ends with its search's best).
    std::function<std::optional<Covering>(const std::vector<Point>&)> refine = {};
    // When set, a cycle relaxes the run's best instead of searching from a
    // random placement: (placement, radius) -> an estimate, which polish
    // turns into a covering; the cycles end at the first that brings no
    // improvement, as the next would start from the same best.
    std::function<RadiusEstimate(const std::vector<Point>&, double)> relax = {};
};

// One run under `phases`: an initial solution, then search cycles from random
// placements (each hops to a covering below the best, or after a cycle
// without gain and up to kMostWithHopSlack circles at most kCycleHopSlack
// times it, and reduces its radius) or
// relaxations of the best, until the run's time limit or
// cycle limit, the refinement of
// the best placement, then the run file's final name. Every improvement is
// logged and written to the run file at once (its times and the cycles'
// headers reach the console at most once a second); the placement and radius
// written and returned always agree, and the radius written is the certified
// radius of that placement as written, rounded up in its last digit (see
// WrittenRadius). Under the constraint every centre written is in the region
// by the certificate's test. A phase result that is not finite, does not
// cover, or does not improve is dropped. n counts the new centres: every
// placement holds the search's fixed sites first, and with n = 0 the run
// measures them alone, without a search. With a spacing, a kept placement
// has its close pairs pushed apart first (spaced_placement); one that
// cannot be spaced is dropped. Without centres (n < 1 and no fixed site,
// or n < 0) it returns an empty placement at radius 0 and writes nothing.
Covering run_schedule(RunContext& run, SearchContext& search, int n, const SchedulePhases& phases);

// One run of the solver on `region`: the run's best placement of n centres
// and the radius at which it covers the region. A single circle gets the
// covering circle of the whole region, which no search can improve.
Covering solve_run(const Region& region, RunContext& run, int n);

}  // namespace polycover
