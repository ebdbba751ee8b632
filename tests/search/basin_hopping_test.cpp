#include "search/basin_hopping.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "problem/random_placement.h"
#include "search/voronoi_iteration.h"
#include "search_fixture.h"

namespace polycover {

namespace {

using search_test::covers;
using search_test::SearchSetup;

// A local optimizer that hands out scripted penalties in turn and marks each
// placement it returns with its call number (x of the first centre).
struct ScriptedOptimizer {
    std::vector<double> penalties;
    std::vector<std::vector<Point>> inputs;
    std::vector<double> radii;

    LocalOptimizer as_optimizer() {
        return [this](SearchContext&, std::vector<Point> points, double r) {
            inputs.push_back(points);
            radii.push_back(r);
            const std::size_t call = inputs.size() - 1;
            const double fx = penalties[std::min(call, penalties.size() - 1)];
            points[0] = Point(static_cast<double>(call), 0.0);
            return PenalizedCentres{points, fx};
        };
    }
};

const std::vector<Point> kStart{Point(0.25, 0.25), Point(0.75, 0.75)};

TEST(BasinHopping, StopsAfterMaxRoundDisturbancesWithoutStrictImprovement) {
    struct Case {
        std::vector<double> penalties;
        int max_rounds;
        std::size_t calls;
        double best_fx;
        double best_call;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {{1.0}, 0, 1, 1.0, 0},                   // max_rounds 0: the first local optimum
        {{1.0}, 3, 4, 1.0, 0},                   // equal penalties count as failures
        {{5, 4, 3, 3, 3}, 2, 5, 3.0, 2},         // each improvement restarts the count
        {{5, 6, 4, 7, 7}, 2, 5, 4.0, 2},         // a worse result does not reset it
        {{2, 0.0}, 5, 2, 0.0, 1},                // a covering ends the search at once
        {{0.0}, 5, 1, 0.0, 0},                   // so does a covering first optimum
        {{nan, 2, 2, 2}, 2, 4, 2.0, 1},          // a failed evaluation is never the best
        {{3, nan, nan, 1, 1, 1}, 2, 3, 3.0, 0},  // nor an improvement
    };
    SearchSetup setup("Square", false);
    const double r = 0.3;
    for (const Case& c : cases) {
        ScriptedOptimizer script{c.penalties, {}, {}};
        const HoppingScheme scheme{script.as_optimizer(), 0.5, 1.0, 0.0};
        const auto [best, fx] = basin_hopping(setup.context, kStart, r, c.max_rounds, scheme);
        EXPECT_EQ(script.inputs.size(), c.calls);
        EXPECT_EQ(fx, c.best_fx);
        EXPECT_EQ(best[0].x, c.best_call);
        // Every optimization is at the search's radius, and every disturbance
        // starts from the best placement so far, moved by less than r
        // (displacement factor below 1).
        for (double radius : script.radii) EXPECT_EQ(radius, r);
        for (std::size_t call = 1; call < script.inputs.size(); ++call) {
            EXPECT_LT(script.inputs[call][1].distance(kStart[1]), r);
        }
    }
}

// A search that covers (penalty 0) exactly when its radius is at least `limit`.
struct ThresholdSearch {
    double limit;
    std::vector<std::vector<Point>> inputs;
    std::vector<double> radii;
    std::vector<int> rounds;
    HoppingSearch as_search() {
        return [this](SearchContext&, const std::vector<Point>& points, double r, int max_rounds) {
            inputs.push_back(points);
            radii.push_back(r);
            rounds.push_back(max_rounds);
            std::vector<Point> best = points;
            best[0].x += 1.0;  // marks each phase's result
            return PenalizedCentres{best, r >= limit ? 0.0 : 1.0};
        };
    }
};

TEST(TwoPhaseHopping, CoveringComesAtTheRadiusOfThePhaseThatFoundIt) {
    const double r = 0.4;
    const double lowered = 0.999 * r;
    struct Case {
        double limit;
        std::optional<double> radius;
        std::size_t phases;
    };
    const Case cases[] = {
        {0.3, lowered, 1},       // the first phase covers at 0.999 r
        {0.3998, r, 2},          // only the second phase, back at r
        {0.5, std::nullopt, 2},  // neither
    };
    SearchSetup setup("Square", false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        ThresholdSearch search{c.limit, {}, {}, {}};
        const std::optional<Covering> found =
            two_phase_hopping(setup.context, kStart, r, 10, 0, 0.999, search.as_search());
        ASSERT_EQ(search.inputs.size(), c.phases);
        EXPECT_EQ(search.radii.front(), lowered);
        EXPECT_EQ(search.rounds.front(), 10);
        if (c.phases == 2) {
            EXPECT_EQ(search.radii[1], r);
            EXPECT_EQ(search.rounds[1], 0);
            // The second phase starts from the first one's best.
            EXPECT_EQ(search.inputs[1][0].x, kStart[0].x + 1.0);
        }
        ASSERT_EQ(found.has_value(), c.radius.has_value());
        if (!found) continue;
        EXPECT_EQ(found->radius, *c.radius);
        // The covering is the best of the phase that found it.
        EXPECT_EQ(found->centres[0].x, kStart[0].x + static_cast<double>(c.phases));
    }
}

TEST(Perturb, MovesEveryCentreByLessThanIndexTimesRadius) {
    SeedSequence seeds(12345);
    std::vector<Point> points;
    for (int i = 0; i < 50; ++i) points.emplace_back(0.02 * i, 1.0 - 0.02 * i);
    EXPECT_EQ(perturb(seeds, points, 0.3, 0.0), points);
    const auto moved = perturb(seeds, points, 0.3, 0.5);
    ASSERT_EQ(moved.size(), points.size());
    double total = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = moved[i].distance(points[i]);
        EXPECT_LT(d, 0.15);
        total += d;
    }
    // The distance is uniform on [0, 0.15): its mean is far from both ends.
    EXPECT_NEAR(total / points.size(), 0.075, 0.03);
}

// The signed excesses of each cell's vertices over r, and the vertices
// lying beyond r, computed directly from the clipped cells.
struct Losses {
    std::vector<double> point_loss;
    std::vector<std::pair<Point, double>> vertices;
};

Losses losses_of(SearchContext& context, const std::vector<Point>& points, double r) {
    Losses l;
    const auto cells = clipped_cells(context, points);
    for (std::size_t i = 0; i < points.size(); ++i) {
        double sum = 0.0;
        for (const Point& v : cells[i]) {
            const double e = points[i].distance(v) - r;
            sum += e;
            // A vertex shared by two cells is listed once (the copies agree to
            // the clipping's precision).
            const bool listed = std::any_of(l.vertices.begin(), l.vertices.end(),
                                            [&](const auto& w) { return w.first.distance(v) < 1e-9; });
            if (e > 0 && !listed) l.vertices.emplace_back(v, e);
        }
        l.point_loss.push_back(sum);
    }
    return l;
}

TEST(MovePointToVertex, PicksAmongTheTPlusThreeBestCentresAndWorstVertices) {
    struct Case {
        int n;
        std::size_t candidates;
    };
    for (const Case c : {Case{10, 3}, Case{40, 5}}) {
        SCOPED_TRACE(c.n);
        SearchSetup setup("Square", false);
        const std::vector<Point> points = random_placement(setup.region, c.n, setup.seeds);
        const double r = 0.5 / std::sqrt(static_cast<double>(c.n));  // leaves some vertices uncovered
        const Losses l = losses_of(setup.context, points, r);
        ASSERT_FALSE(l.vertices.empty());
        std::vector<double> sorted_loss = l.point_loss;
        std::sort(sorted_loss.begin(), sorted_loss.end());
        std::vector<double> excesses;
        for (const auto& v : l.vertices) excesses.push_back(v.second);
        std::sort(excesses.rbegin(), excesses.rend());
        std::set<std::size_t> moved_centres;
        for (int draw = 0; draw < 60; ++draw) {
            const auto moved = move_point_to_vertex(setup.context, points, r, 0.05);
            std::size_t changed = 0, which = 0;
            for (std::size_t i = 0; i < points.size(); ++i) {
                if (moved[i] != points[i]) {
                    ++changed;
                    which = i;
                }
            }
            ASSERT_EQ(changed, 1u);
            moved_centres.insert(which);
            EXPECT_LE(l.point_loss[which], sorted_loss[c.candidates - 1]);
            // The target is one of the listed vertices with the largest excesses.
            double target_excess = -1.0;
            for (const auto& v : l.vertices) {
                if (v.first.distance(moved[which]) < 1e-9) target_excess = v.second;
            }
            ASSERT_GT(target_excess, 0.0);
            EXPECT_GE(target_excess, excesses[std::min(c.candidates, excesses.size()) - 1] - 1e-9);
        }
        EXPECT_GT(moved_centres.size(), 1u);  // the centre is drawn, not fixed
        EXPECT_LE(moved_centres.size(), c.candidates);
    }
}

TEST(MovePointToVertex, FullyCoveredPlacementComesBackUnchanged) {
    SearchSetup setup("Square", false);
    const std::vector<Point> points = random_placement(setup.region, 6, setup.seeds);
    EXPECT_EQ(move_point_to_vertex(setup.context, points, 2.0, 0.05), points);
}

TEST(HopBelow, FindsCoveringBelowAGenerousRadius) {
    SearchSetup setup("Square", false);
    // Four circles cover the unit square from radius sqrt(2)/4 ~ 0.3536 on.
    const double r = 0.37;
    const Covering start = local_search(setup.context, random_placement(setup.region, 4, setup.seeds));
    const std::optional<Covering> found = hop_below(setup.context, start.centres, r, 10);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->radius, 0.999 * r);
    EXPECT_TRUE(covers(setup.region, found->centres, found->radius + 1e-7));
}

TEST(HopBelowForReduction, FindsNothingBelowTheOptimum) {
    SearchSetup setup("Square", false);
    const double r = 0.35;  // below the optimum for four circles
    const Covering start = local_search(setup.context, random_placement(setup.region, 4, setup.seeds));
    EXPECT_FALSE(hop_below_for_reduction(setup.context, start.centres, r, 1, 1).has_value());
}

}  // namespace

}  // namespace polycover
