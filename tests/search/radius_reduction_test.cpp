/*
 * Checks reduce_radius first against scripted steps, then with the real ones on the unit square.
 * The loop under test shrinks a covering, polishes the result, and after a sufficient gain tries a
 * hop whose covering starts the next round. The scripted steps stamp the first centre's x, so a
 * returned placement shows which step made it. The shared counters show how many rounds were run.
 */
#include "search/radius_reduction.h"

#include <cmath>

#include <gtest/gtest.h>

#include "search/voronoi_iteration.h"
#include "search_fixture.h"

namespace polycover {

namespace {

using search_test::covers;
using search_test::SearchSetup;

// Scripted steps: polish returns the next scripted factor times the radius
// the last shrink started from (the radius of the covering being reduced)
// and marks its placement; hop succeeds as scripted, at 0.99 times its
// radius like the real one.
struct ScriptedSteps {
    // One entry is used up per call, through at(), so a call beyond the script throws instead of
    // passing unnoticed.
    std::vector<double> polish_factors;
    std::vector<bool> hop_results;
    int shrinks = 0, polishes = 0, hops = 0;
    // Set by each shrink and read by the next polish; a polish without a shrink before it would
    // return a NaN radius.
    double shrink_radius = NAN;

    // The callables capture this, so the script must outlive the steps it hands out.
    RadiusReductionSteps steps() {
        return {
            [this](std::vector<Point> p, double r) {
                ++shrinks;
                shrink_radius = r;
                return RadiusEstimate{p, 0.0};
            },
            [this](std::vector<Point> p) {
                const double factor = polish_factors.at(polishes++);
                // The counter has already been advanced, so the first polish marks 101, the second
                // 102; hops likewise mark 201, 202.
                p[0].x = 100.0 + polishes;
                return Covering{p, factor * shrink_radius};
            },
            [this](const std::vector<Point>& p, double r) -> std::optional<Covering> {
                if (!hop_results.at(hops++)) return std::nullopt;
                std::vector<Point> q = p;
                q[0].x = 200.0 + hops;
                return Covering{q, 0.99 * r};
            },
        };
    }
};

const std::vector<Point> kStart{Point(0, 0), Point(1, 1)};

TEST(ReduceRadius, ExitsAndWhatTheyLeave) {
    struct Case {
        const char* what;
        std::vector<double> polish_factors;
        std::vector<bool> hop_results;
        double final_radius;
        double marker;  // x of the first returned centre
        int hops;
    };
    // Two rounds, traced: 0.5 is polished to 0.45 and hopped to 0.4455, then polished to 0.3564
    // and hopped to 0.352836. The third polish gains nothing, so its placement, marked 103, is
    // dropped and 202 remains.
    const double r0 = 0.5;
    const Case cases[] = {
        {"no gain: input back", {1.0}, {}, r0, 0.0, 0},
        {"worse: input back", {1.2}, {}, r0, 0.0, 0},
        {"tiny gain: accepted, no hopping", {0.9999995}, {}, 0.9999995 * r0, 101.0, 0},
        {"gain, hop fails: the polished placement", {0.9}, {false}, 0.9 * r0, 101.0, 1},
        {"gain, hop succeeds, then nothing: the hop's placement at 0.99 r",
         {0.9, 1.0},
         {true},
         0.99 * 0.9 * r0,
         201.0,
         1},
        {"two rounds", {0.9, 0.8, 1.0}, {true, true}, 0.99 * 0.8 * 0.99 * 0.9 * r0, 202.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedSteps script{c.polish_factors, c.hop_results};
        const Covering reduced = reduce_radius(Covering{kStart, r0}, script.steps());
        EXPECT_NEAR(reduced.radius, c.final_radius, 1e-15);
        EXPECT_LE(reduced.radius, r0);
        EXPECT_EQ(reduced.centres[0].x, c.marker);
        EXPECT_EQ(script.hops, c.hops);
        // Each round shrinks and polishes once, so equality means the script was used up exactly.
        EXPECT_EQ(script.shrinks, static_cast<int>(c.polish_factors.size()));
    }
}

TEST(ReduceRadius, DivergedShrinkEndsThePhaseUnchanged) {
    ScriptedSteps script{{0.5}, {false}};
    RadiusReductionSteps steps = script.steps();
    // Only the second centre turns NaN while the radius stays finite, so the check has to look at
    // the centres.
    steps.shrink = [](std::vector<Point> p, double) {
        p[1].x = std::nan("");
        return RadiusEstimate{p, 0.1};
    };
    const Covering reduced = reduce_radius(Covering{kStart, 0.5}, steps);
    EXPECT_EQ(reduced.radius, 0.5);
    EXPECT_EQ(reduced.centres, kStart);
    // The NaN placement must be caught before polish sees it.
    EXPECT_EQ(script.polishes, 0);
}

TEST(ReduceRadius, ShrinksAGenerousCoveringTowardsTheOptimum) {
    SearchSetup setup("Square", false);
    const Covering start =
        local_search(setup.context, {Point(0.2, 0.3), Point(0.7, 0.2), Point(0.8, 0.7), Point(0.3, 0.8)});
    const Covering reduced = reduce_radius(setup.context, start);
    EXPECT_LE(reduced.radius, start.radius);
    EXPECT_LT(reduced.radius, 0.36);
    // The optimum for four circles is sqrt(2)/4, about 0.35355, so the bound of 0.36 above allows
    // roughly 2 percent; a radius below the optimum would mean the result does not cover.
    EXPECT_GE(reduced.radius, std::sqrt(2.0) / 4.0 - 1e-9);
    EXPECT_TRUE(covers(setup.region, reduced.centres, reduced.radius + 1e-7));
}

}  // namespace

}  // namespace polycover
