#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/region_rings.h"
#include "polycover/polycover.h"
#include "problem/random.h"
#include "problem/reporter.h"
#include "search/coverage.h"
#include "search/search_context.h"

namespace polycover {

// The solver's own covering radius (clipped Voronoi cells), not an
// independent check.
Verification verify(const RegionRings& rings, const std::vector<Coordinate>& centres, double radius, bool constrained) {
    if (!std::isfinite(radius) || radius < 0.0) {
        throw std::invalid_argument("radius: must be finite and at least 0, got " + std::to_string(radius));
    }
    const Region region = region_from_rings(rings, constrained);
    SeedSequence seeds(0);
    SilentReporter reporter;
    SearchContext context(region, seeds, reporter);
    std::vector<Point> points;
    points.reserve(centres.size());
    for (const Coordinate& c : centres) points.emplace_back(c.x, c.y);
    Verification verification;
    verification.covering_radius = covering_radius(context, points);
    verification.covers = verification.covering_radius <= radius * (1.0 + 1e-9);
    return verification;
}

}  // namespace polycover
