#include "search/radius_reduction.h"

#include <gtest/gtest.h>

#include <cmath>

#include "search/voronoi_iteration.h"
#include "search_fixture.h"

namespace polycover {

namespace {

// Scripted steps: polish returns the next scripted radius (scaled by the R
// of the call) and marks its placement; hop succeeds as scripted, lowering R
// by 0.99 like the real one.
struct ScriptedSteps {
    std::vector<double> polish_factors;
    std::vector<int> hop_flags;
    int shrinks = 0, polishes = 0, hops = 0;

    RadiusReductionSteps steps() {
        return {
            [this](std::vector<Point> p, double) {
                ++shrinks;
                return std::make_pair(p, 0.0);
            },
            [this](std::vector<Point> p) {
                const double factor = polish_factors.at(polishes++);
                p[0].x = 100.0 + polishes;
                return std::make_pair(p, factor * R);
            },
            [this](const std::vector<Point>& p) {
                const int flag = hop_flags.at(hops++);
                std::vector<Point> q = p;
                if (flag) {
                    R *= 0.99;
                    q[0].x = 200.0 + hops;
                }
                return std::make_pair(q, flag);
            },
        };
    }
};

TEST(ReduceRadius, ExitsAndWhatTheyLeave) {
    struct Case {
        const char* what;
        std::vector<double> polish_factors;
        std::vector<int> hop_flags;
        double final_R;
        double marker;  // x of the first returned centre
        int hops;
    };
    const double r0 = 0.5;
    const Case cases[] = {
        {"no gain: input back, R unchanged", {1.0}, {}, r0, 0.0, 0},
        {"worse: input back, R unchanged", {1.2}, {}, r0, 0.0, 0},
        {"tiny gain: accepted, no hopping", {0.9999995}, {}, 0.9999995 * r0, 101.0, 0},
        {"gain, hop fails: the polished placement", {0.9}, {0}, 0.9 * r0, 101.0, 1},
        {"gain, hop succeeds, then nothing: the hop's placement at 0.99 R", {0.9, 1.0}, {1}, 0.99 * 0.9 * r0, 201.0, 1},
        {"two rounds", {0.9, 0.8, 1.0}, {1, 1}, 0.99 * 0.8 * 0.99 * 0.9 * r0, 202.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        R = r0;
        ScriptedSteps script{c.polish_factors, c.hop_flags};
        const auto points = reduce_radius({Point(0, 0), Point(1, 1)}, script.steps());
        EXPECT_NEAR(R, c.final_R, 1e-15);
        EXPECT_EQ(points[0].x, c.marker);
        EXPECT_EQ(script.hops, c.hops);
        EXPECT_EQ(script.shrinks, static_cast<int>(c.polish_factors.size()));
    }
}

TEST(ReduceRadius, DivergedShrinkEndsThePhaseUnchanged) {
    R = 0.5;
    ScriptedSteps script{{0.5}, {0}};
    RadiusReductionSteps steps = script.steps();
    steps.shrink = [](std::vector<Point> p, double) {
        p[1].x = std::nan("");
        return std::make_pair(p, 0.1);
    };
    const auto points = reduce_radius({Point(0, 0), Point(1, 1)}, steps);
    EXPECT_EQ(R, 0.5);
    EXPECT_EQ(points[1].x, 1.0);
    EXPECT_EQ(script.polishes, 0);
}

TEST(OERA, ShrinksAGenerousCoveringTowardsTheOptimum) {
    RegionScope scope("Square", false);
    R = 0.4;
    auto [start, radius] = local_search({Point(0.2, 0.3), Point(0.7, 0.2), Point(0.8, 0.7), Point(0.3, 0.8)});
    R = radius;
    const auto points = OERA(start);
    EXPECT_LE(R, radius);
    EXPECT_LT(R, 0.36);
    EXPECT_GE(R, std::sqrt(2.0) / 4.0 - 1e-9);
    EXPECT_TRUE(covers(points, R + 1e-7));
}

}  // namespace

}  // namespace polycover
