#include "search/coverage.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "problem/random.h"
#include "problem/region.h"
#include "problem/reporter.h"
#include "search/search_context.h"
#include "support/coverage_oracle.h"

namespace polycover {

namespace {

struct Case {
    const char* name;
    Polygon border;
    bool constrained;
    std::vector<Point> centres;
};

// Never below the exact radius: where the cells cannot tell what a centre
// needs, the answer is infinite, not the radius of the other cells. The
// sliver is a fuzzing find: both cells of a rectangle 7.45e-9 high came back
// empty and the radius came out 0.
TEST(CoveringRadius, NeverBelowTheExactRadius) {
    const double thin = 7.4505805969238281e-09;
    const std::vector<Case> cases{
        {"sliver thinner than the clipping grid's reach",
         {{0, 0}, {4, 0}, {4, thin}, {0, thin}},
         true,
         {{1.2239343560382301, 4.8999664607984153e-09}, {3.2839608123541124, 1.8163238352787917e-24}}},
        {"unit square, quarter centres",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
         true,
         {{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}},
        {"centre outside, unconstrained", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false, {{0.5, 0.5}, {3, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Region region(c.border, {}, c.constrained);
        SeedSequence seeds(1);
        SilentReporter reporter;
        SearchContext context(region, seeds, reporter);
        const double radius = covering_radius(context, c.centres);
        const double exact = test_support::brute_force_covering_radius(c.border, {}, c.centres).radius;
        EXPECT_GE(radius, exact * (1 - 1e-12));
    }
}

}  // namespace

}  // namespace polycover
