#include <bit>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "penalty/coverage_penalty.h"
#include "penalty_fixtures.h"
#include "parallel/task_pool.h"
#include "problem/random.h"

namespace polycover {

namespace {

using penalty_test::kAllForms;
using penalty_test::PenaltyForm;

// One region's workload: placements shaken around a start, evaluated at a
// radius below the start's covering radius, with the local pieces made at
// the start as the searches make them.
struct Workload {
    const Region& region;
    std::vector<Point> start;
    double radius;
    std::vector<std::vector<Point>> placements;
};

Workload shaken_placements(const Region& region, int sites, std::uint64_t seed, double radius, double step) {
    Workload work{region, penalty_test::seeded_points(region, sites, seed), radius, {}};
    MinStdRandom rng(seed + 1000);
    for (int k = 0; k < 60; ++k) {
        std::vector<Point> placement = work.start;
        for (Point& p : placement) p += Point(rng.uniform(-step, step), rng.uniform(-step, step));
        work.placements.push_back(std::move(placement));
    }
    return work;
}

// Every value and gradient entry of every form at every placement, as bit
// patterns, so that NaNs of failed evaluations compare too.
std::vector<std::uint64_t> evaluate_all(const Workload& work) {
    std::vector<std::uint64_t> bits;
    CoveragePenalty penalty(work.region);
    penalty.prepare_local_pieces(work.start, work.radius * 2.55);
    for (const PenaltyForm& form : kAllForms) {
        penalty.set_mode(form.mode(work.radius, 100));
        for (const std::vector<Point>& placement : work.placements) {
            const std::vector<double> x = form.decision_vector(placement, work.radius * 0.97);
            const long n = static_cast<long>(x.size());
            std::vector<double> g(x.size());
            bits.push_back(std::bit_cast<std::uint64_t>(penalty.value(x.data(), n)));
            penalty.gradient(g.data(), x.data(), n);
            for (const double gk : g) bits.push_back(std::bit_cast<std::uint64_t>(gk));
        }
    }
    return bits;
}

std::size_t finite_count(const std::vector<std::uint64_t>& bits) {
    std::size_t count = 0;
    for (const std::uint64_t b : bits) count += std::isfinite(std::bit_cast<double>(b));
    return count;
}

// Index of the first entry where a and b differ; a.size() when none does.
std::size_t first_difference(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (k >= b.size() || a[k] != b[k]) return k;
    }
    return a.size() == b.size() ? a.size() : b.size();
}

// Penalties on different regions share nothing: evaluated in two threads at
// once they give bit for bit what they give one after the other.
TEST(ConcurrentPenalties, TwoThreadsMatchOneAfterTheOther) {
    const Region holed(penalty_test::kUnitSquare, penalty_test::kTwoHoles, true);
    const Polygon l_shape{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
    const Region free_l(l_shape, {{{0.3, 0.3}, {0.6, 0.3}, {0.45, 0.7}}}, false);
    const Workload first = shaken_placements(holed, 14, 3, 0.16, 0.03);
    const Workload second = shaken_placements(free_l, 18, 4, 0.45, 0.12);

    const std::vector<std::uint64_t> first_alone = evaluate_all(first);
    const std::vector<std::uint64_t> second_alone = evaluate_all(second);
    // Most evaluations must succeed, or the comparison says little.
    EXPECT_GT(finite_count(first_alone), first_alone.size() * 9 / 10);
    EXPECT_GT(finite_count(second_alone), second_alone.size() * 9 / 10);

    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<std::uint64_t> first_together, second_together;
        std::thread one([&] { first_together = evaluate_all(first); });
        std::thread two([&] { second_together = evaluate_all(second); });
        one.join();
        two.join();
        EXPECT_EQ(first_difference(first_together, first_alone), first_alone.size());
        EXPECT_EQ(first_difference(second_together, second_alone), second_alone.size());
    }
}

// A penalty on a run's threads (the diagram in strips, the cells cut in
// shares) evaluates as one without them, up to the rounding of sums taken in
// another order, in every form, on a region with holes; and bit for bit the
// same on one thread as on three.
TEST(ConcurrentPenalties, SharedThreadsMatchOneThread) {
    const Region holed(penalty_test::kUnitSquare, penalty_test::kTwoHoles, false);
    const Workload work = shaken_placements(holed, 5200, 6, 0.0087, 0.0014);
    TaskPool pool(3);
    TaskPool one(1);
    CoveragePenalty alone(holed);
    CoveragePenalty shared(holed);
    CoveragePenalty single(holed);
    shared.use_threads(&pool);
    single.use_threads(&one);
    for (CoveragePenalty* penalty : {&alone, &shared, &single}) {
        penalty->prepare_local_pieces(work.start, work.radius * 2.55);
    }
    for (const PenaltyForm& form : kAllForms) {
        SCOPED_TRACE(form.name);
        for (CoveragePenalty* penalty : {&alone, &shared, &single}) penalty->set_mode(form.mode(work.radius, 100));
        for (std::size_t k = 0; k < 3; ++k) {
            const std::vector<double> x = form.decision_vector(work.placements[k], work.radius * 0.97);
            const double expected = penalty_test::value_of(alone, x);
            ASSERT_TRUE(std::isfinite(expected));
            const double value = penalty_test::value_of(shared, x);
            EXPECT_NEAR(value, expected, 1e-12 * expected);
            const std::vector<double> g = penalty_test::gradient_of(shared, x);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(penalty_test::value_of(single, x)),
                      std::bit_cast<std::uint64_t>(value));
            EXPECT_EQ(penalty_test::gradient_of(single, x), g);
            const std::vector<double> expected_g = penalty_test::gradient_of(alone, x);
            for (std::size_t i = 0; i < g.size(); ++i) {
                ASSERT_NEAR(g[i], expected_g[i], 1e-10 * (1 + std::abs(expected_g[i]))) << k << " " << i;
            }
        }
    }
}

}  // namespace

}  // namespace polycover
