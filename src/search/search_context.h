#pragma once

#include <vector>

#include "clipping/region_clipper.h"
#include "geometry/point.h"
#include "penalty/coverage_penalty.h"
#include "problem/random.h"
#include "problem/region.h"
#include "problem/reporter.h"

namespace polycover {

// Centres and a radius at which circles about them cover the region (under
// the constraint, with every centre in it).
struct Covering {
    std::vector<Point> centres;
    double radius;
};

// What the phases of one search share: the region, the source of random
// seeds, the reporter, and the penalty and clipper whose buffers live as long
// as the search. Everything a phase computes is passed in and returned; the
// context holds no search progress. Not thread-safe: one per search.
struct SearchContext {
    SearchContext(const Region& search_region, SeedSequence& seed_source, Reporter& progress)
        : region(search_region),
          seeds(seed_source),
          reporter(progress),
          penalty(search_region),
          clipper(search_region) {}
    SearchContext(Region&&, SeedSequence&, Reporter&) = delete;

    const Region& region;
    SeedSequence& seeds;
    Reporter& reporter;
    CoveragePenalty penalty;
    RegionClipper clipper;
};

}  // namespace polycover
