#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "circles/covering_circles.h"
#include "clipping/region_clipper.h"
#include "geometry/point.h"
#include "output/line_pacer.h"
#include "parallel/task_pool.h"
#include "penalty/coverage_penalty.h"
#include "problem/random.h"
#include "problem/region.h"
#include "problem/reporter.h"
#include "problem/site_rules.h"
#include "problem/stop_request.h"
#include "voronoi/strip_cells.h"
#include "voronoi/voronoi_sweep.h"

namespace polycover {

// Centres and a radius at which circles about them cover the region (under
// the constraint, with every centre in it).
struct Covering {
    std::vector<Point> centres;
    double radius;
};

// Centres and their exact fixed-radius penalty at the radius they were
// optimized for; below kCovered the circles of that radius cover.
struct PenalizedCentres {
    std::vector<Point> centres;
    double penalty;
};

// Centres and the radius that minimizing the penalty with the radius as a
// variable reached for them; circles of that radius need not cover.
struct RadiusEstimate {
    std::vector<Point> centres;
    double radius;
};

// What the phases of one search share: the region, the source of random
// seeds, the reporter, and the penalty, diagram sweep, clipper and circle
// search whose buffers live as long as the search, so that the Voronoi
// iteration allocates nothing once they have grown. Everything a phase
// computes is passed in and returned; the context holds no search progress.
// Not thread-safe: one per search.
//
// A stop request (null: never) cuts the phases short: basin hopping starts
// no new round, the Voronoi iteration and the optimizer no new iteration, and
// each returns what it has.
struct SearchContext {
    SearchContext(const Region& search_region, SeedSequence& seed_source, Reporter& progress,
                  const StopRequest* stop_request = nullptr, SiteRules site_rules = {})
        : region(search_region),
          seeds(seed_source),
          reporter(progress),
          stop(stop_request),
          sites(std::move(site_rules)),
          penalty(search_region),
          clipper(search_region) {
        penalty.set_stop_request(stop_request);
        penalty.set_site_rules(sites.fixed_count(), sites.min_spacing);
    }
    SearchContext(Region&&, SeedSequence&, Reporter&, const StopRequest* = nullptr) = delete;

    bool stop_requested() const { return stop != nullptr && stop->requested(); }

    // Builds the diagrams of large placements in strips, on `threads`
    // threads of the search's own (one: the caller's alone), for the rest of
    // the search.
    void use_threads(int threads) {
        pool = std::make_unique<TaskPool>(threads);
        strips = std::make_unique<StripCells>(*pool);
        share_circles = std::vector<CoveringCircles>(static_cast<std::size_t>(pool->threads()));
        penalty.use_threads(pool.get());
    }

    const Region& region;
    SeedSequence& seeds;
    Reporter& reporter;
    const StopRequest* stop;
    // The fixed sites lead every placement of the search; no phase moves them.
    SiteRules sites;
    // Before the penalty and the strips, which use it.
    std::unique_ptr<TaskPool> pool;
    CoveragePenalty penalty;
    VoronoiSweep sweep;
    std::unique_ptr<StripCells> strips;
    // The unclipped cells of the last diagram.
    std::vector<Polygon> diagram_cells;
    RegionClipper clipper;
    // The clipped cells of the Voronoi iteration's current step.
    std::vector<std::vector<Point>> iteration_cells;
    CoveringCircles circles;
    // One per thread of the pool, for the circles of a step's cells.
    std::vector<CoveringCircles> share_circles;
    // The local search's restart line and the search cycle's header, each at
    // most once a second.
    LinePacer restart_lines;
    LinePacer cycle_lines;
};

}  // namespace polycover
