/*
 * Checks how the minimiser uses an objective and its work memory: which array it evaluates, in
 * what order, when it makes combined calls, and whether separate runs can affect each other.
 * Logged objectives record the kind, array and coordinates of each call, and an Outcome keeps that
 * log with the end point, status and statistics. Most tests make two runs that should be identical
 * and compare them for exact equality, without a tolerance, so a change in the order of
 * floating-point operations between the two paths shows up as a failure.
 */
#include <algorithm>
#include <cmath>
#include <latch>
#include <limits>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "call_log.h"
#include "optimizer/cg_user.h"
#include "problems.h"
#include "support/sanitizers.h"

#if defined(POLYCOVER_ADDRESS_SANITIZER)
// Let the refused giant allocation below come back as null instead of
// aborting the test binary.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace polycover::optimizer {

namespace {

// What one run leaves behind, held by value so that it can be returned from a function or a thread
// and compared after the run's objective is gone.
struct Outcome {
    int status;
    std::vector<double> x;
    DescentStatistics stats;
    call_log::Log log;
};

// A null p selects the default parameters and a null work block makes the minimiser use its own.
// The status is stored, not asserted, so callers have to check it.
Outcome run_rosenbrock(INT n, const DescentParameters* p, double* work = nullptr) {
    Outcome r{-1, problems::rosenbrock_start(n), {}, {}};
    auto objective = call_log::logged(r.log, problems::rosenbrock_value, problems::rosenbrock_grad);
    r.status = cg_descent(r.x.data(), n, &r.stats, p, 1e-8, objective, work);
    return r;
}

TEST(DescentObjective, IsCalledOnTheTrialArrayNeverOnTheCallersX) {
    std::vector<double> x = problems::rosenbrock_start(6);
    call_log::Log log;
    auto objective = call_log::logged(log, problems::rosenbrock_value, problems::rosenbrock_grad);
    ASSERT_EQ(cg_descent(x.data(), 6, nullptr, nullptr, 1e-8, objective, nullptr), CG_CONVERGED);
    // Convergence implies at least one evaluation, so front() is valid. The pointer is only
    // compared, not read, as the array need not outlive the call.
    const double* trial = log.front().array;
    for (const auto& call : log) {
        EXPECT_NE(call.array, x.data());
        EXPECT_EQ(call.array, trial);
    }
    // The first evaluation is the start point, gradient first.
    EXPECT_EQ(log[0].kind, 'g');
    EXPECT_EQ(log[1].kind, 'f');
    // The log holds the coordinates as they were at the call; the trial array itself has been
    // overwritten by later points.
    EXPECT_EQ(log[0].x, problems::rosenbrock_start(6));
}

TEST(DescentObjective, DefaultCombinedCallIsGradientThenValue) {
    call_log::Log log;
    auto objective = call_log::logged(log, problems::rosenbrock_value, problems::rosenbrock_grad);
    EXPECT_FALSE(objective.has_value_and_gradient());
    const std::vector<double> x{0.5, 2};
    std::vector<double> g(2);
    EXPECT_EQ(objective.value_and_gradient(g.data(), x.data(), 2), problems::rosenbrock_value(x.data(), 2));
    std::vector<double> expected(2);
    // Called directly, not through the objective, so the log still holds just the two calls made
    // by value_and_gradient.
    problems::rosenbrock_grad(expected.data(), x.data(), 2);
    EXPECT_EQ(g, expected);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, 'g');
    EXPECT_EQ(log[1].kind, 'f');
}

// The combined call, when offered, replaces exactly the gradient-then-value
// pairs on one point; the run itself is unchanged, bit for bit. When not
// offered it is never made.
TEST(DescentObjective, CombinedCallReplacesGradientThenValuePairsOnlyWhenOffered) {
    const Outcome separate = run_rosenbrock(4, nullptr);
    ASSERT_EQ(separate.status, CG_CONVERGED);

    for (bool offered : {false, true}) {
        SCOPED_TRACE(offered ? "offered" : "not offered");
        Outcome combined{-1, problems::rosenbrock_start(4), {}, {}};
        call_log::LoggedWithCombined objective(combined.log, problems::rosenbrock_value, problems::rosenbrock_grad,
                                               offered);
        combined.status = cg_descent(combined.x.data(), 4, &combined.stats, nullptr, 1e-8, objective, nullptr);
        ASSERT_EQ(combined.status, CG_CONVERGED);
        EXPECT_EQ(separate.x, combined.x);
        // Equal counters although fewer calls are made: a combined call has to count as one cost
        // and one gradient evaluation.
        EXPECT_EQ(separate.stats.cost_evaluations, combined.stats.cost_evaluations);
        EXPECT_EQ(separate.stats.gradient_evaluations, combined.stats.gradient_evaluations);

        // Rewrites each 'b' as the pair it stands for, so a log of b, g, b becomes g, f, g, g, f
        // and can be matched entry by entry with the separate run.
        call_log::Log expanded;
        for (const auto& call : combined.log) {
            if (call.kind == 'b') {
                expanded.push_back({'g', call.array, call.x});
                expanded.push_back({'f', call.array, call.x});
            } else {
                expanded.push_back(call);
            }
        }
        ASSERT_EQ(expanded.size(), separate.log.size());
        for (std::size_t i = 0; i < expanded.size(); i++) {
            // The array addresses are left out of the comparison, since each run has a work block
            // of its own.
            EXPECT_EQ(expanded[i].kind, separate.log[i].kind) << i;
            EXPECT_EQ(expanded[i].x, separate.log[i].x) << i;
        }
        const auto combined_calls =
            std::count_if(combined.log.begin(), combined.log.end(), [](const auto& c) { return c.kind == 'b'; });
        // Without this check a minimiser that ignored the offer would pass the comparison above,
        // its log being the separate one already.
        if (offered)
            EXPECT_GT(combined_calls, 0);
        else
            EXPECT_EQ(combined_calls, 0);
    }
}

// A least-squares line through data the lambdas capture by reference, with
// a call counter they share: the minimiser reaches the normal-equations
// solution and its counts agree with the objective's own.
TEST(DescentObjective, LambdasCapturingDataAndCountersWork) {
    struct Sample {
        double t, y;
    };
    const std::vector<Sample> data{{0, 1.1}, {1, 2.9}, {2, 5.2}, {3, 6.8}, {4, 9.1}, {5, 10.9}};
    INT values = 0;
    INT gradients = 0;
    // The lambdas hold references, so the data and both counters must outlive the objective. Here
    // x[0] is the slope and x[1] the intercept.
    auto objective = make_objective(
        [&](const double* x, INT) {
            values++;
            double f = 0;
            for (const Sample& s : data) f += (x[0] * s.t + x[1] - s.y) * (x[0] * s.t + x[1] - s.y);
            return f;
        },
        [&](double* g, const double* x, INT) {
            gradients++;
            // The sums accumulate into g, whose previous content is whatever the minimiser left
            // there, so it has to be cleared first.
            g[0] = g[1] = 0;
            for (const Sample& s : data) {
                const double r = x[0] * s.t + x[1] - s.y;
                g[0] += 2 * r * s.t;
                g[1] += 2 * r;
            }
        });

    double st = 0, sy = 0, stt = 0, sty = 0;
    for (const Sample& s : data) {
        st += s.t;
        sy += s.y;
        stt += s.t * s.t;
        sty += s.t * s.y;
    }
    const double m = static_cast<double>(data.size());
    // With these samples m = 6, st = 15, sy = 36, stt = 55 and sty = 124.6, so the slope is (747.6
    // - 540) / (330 - 225) = 1.97714 and the intercept (36 - 29.65714) / 6 = 1.05714.
    const double slope = (m * sty - st * sy) / (m * stt - st * st);
    const double intercept = (sy - slope * st) / m;

    std::vector<double> x{0, 0};
    DescentStatistics stats{};
    ASSERT_EQ(cg_descent(x.data(), 2, &stats, nullptr, 1e-10, objective, nullptr), CG_CONVERGED);
    EXPECT_NEAR(x[0], slope, 1e-10);
    EXPECT_NEAR(x[1], intercept, 1e-10);
    EXPECT_EQ(stats.cost_evaluations, values);
    EXPECT_EQ(stats.gradient_evaluations, gradients);
}

// Each objective keeps its state to itself and the minimiser keeps none
// between calls: two different minimisations side by side in two threads
// make the same calls and end on the same points as one after the other.
TEST(DescentObjective, MinimisationsInTwoThreadsMatchTheSequentialRuns) {
    constexpr INT kN = 100;
    const std::vector<double> centre = [] {
        std::vector<double> c(kN);
        for (INT i = 0; i < kN; i++) c[i] = std::sin(static_cast<double>(i));
        return c;
    }();
    // A quadratic around a captured centre, with its own parameter record.
    DescentParameters quadratic_parameters;
    cg_default(&quadratic_parameters);
    quadratic_parameters.memory = 5;
    // Used for the sequential run and again inside the first thread. It reads centre and the
    // parameter record by reference, while x, statistics and log are local to each call.
    const auto run_quadratic = [&] {
        Outcome r{-1, std::vector<double>(kN, 3.0), {}, {}};
        auto objective = call_log::logged(
            r.log,
            [&centre](const double* x, INT n) {
                double f = 0;
                // The weights 1 to 100 give curvatures 2 to 200, so the problem is not solved by a
                // single steepest-descent step.
                for (INT i = 0; i < n; i++) f += static_cast<double>(i + 1) * (x[i] - centre[i]) * (x[i] - centre[i]);
                return f;
            },
            [&centre](double* g, const double* x, INT n) {
                for (INT i = 0; i < n; i++) g[i] = 2 * static_cast<double>(i + 1) * (x[i] - centre[i]);
            });
        r.status = cg_descent(r.x.data(), kN, &r.stats, &quadratic_parameters, 1e-8, objective, nullptr);
        return r;
    };
    const auto run_extended_rosenbrock = [] { return run_rosenbrock(kN, nullptr); };

    const Outcome quadratic = run_quadratic();
    const Outcome rosenbrock = run_extended_rosenbrock();
    ASSERT_EQ(quadratic.status, CG_CONVERGED);
    ASSERT_EQ(rosenbrock.status, CG_CONVERGED);
    // A gradient within 1e-8 leaves coordinate i off by at most 1e-8 / (2 (i + 1)), which is 5e-9
    // at worst.
    for (INT i = 0; i < kN; i++) EXPECT_NEAR(quadratic.x[i], centre[i], 1e-8);

    const auto same = [](const Outcome& a, const Outcome& b) {
        EXPECT_EQ(a.status, b.status);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.stats.iterations, b.stats.iterations);
        EXPECT_EQ(a.stats.cost_evaluations, b.stats.cost_evaluations);
        EXPECT_EQ(a.stats.gradient_evaluations, b.stats.gradient_evaluations);
        // Guards the indexing below. A failure here leaves only this lambda, so the calling test
        // goes on to its next comparison.
        ASSERT_EQ(a.log.size(), b.log.size());
        for (std::size_t i = 0; i < a.log.size(); i++) {
            EXPECT_EQ(a.log[i].kind, b.log[i].kind) << i;
            EXPECT_EQ(a.log[i].x, b.log[i].x) << i;
        }
    };
    // Thread interleaving differs from round to round, so several rounds give interference more
    // chances to show.
    for (int repeat = 0; repeat < 4; repeat++) {
        SCOPED_TRACE(repeat);
        Outcome parallel_quadratic, parallel_rosenbrock;
        // Holds each thread until both have arrived; otherwise the first could finish its run
        // before the second was even started.
        std::latch go(2);
        std::thread first([&] {
            go.arrive_and_wait();
            parallel_quadratic = run_quadratic();
        });
        std::thread second([&] {
            go.arrive_and_wait();
            parallel_rosenbrock = run_extended_rosenbrock();
        });
        // Both joins must come before the outcomes are read, as the threads write them without a
        // lock.
        first.join();
        second.join();
        same(parallel_quadratic, quadratic);
        same(parallel_rosenbrock, rosenbrock);
    }
}

struct WorkCase {
    INT n;
    int memory;
};

// A caller's work block of exactly the documented length (the sanitizer
// build catches any access beyond it), filled with NaN so that nothing may
// rely on zeroed memory, gives the same run as the internal block.
TEST(DescentWork, CallerBlockOfTheDocumentedLengthGivesTheSameRun) {
    // Covers memory above n (3 and 6 with 11, 20 with 40) and below it (20 with 11 and with 5), as
    // the block length depends on the smaller of the two.
    for (const WorkCase c : {WorkCase{3, 11}, WorkCase{6, 11}, WorkCase{20, 11}, WorkCase{20, 5}, WorkCase{20, 40}}) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " memory " << c.memory);
        DescentParameters p;
        cg_default(&p);
        p.memory = c.memory;
        const Outcome internal = run_rosenbrock(c.n, &p);
        EXPECT_EQ(internal.status, CG_CONVERGED);
        std::vector<double> work(static_cast<std::size_t>(cg_work_length(c.n, c.memory)),
                                 std::numeric_limits<double>::quiet_NaN());
        const Outcome caller = run_rosenbrock(c.n, &p, work.data());
        EXPECT_EQ(caller.status, CG_CONVERGED);
        EXPECT_EQ(caller.x, internal.x);
    }
}

// The number of rows is capped at n: with m = min(memory, n) the length is 4n + 2m(n + 1). For
// (100, 11) that is 400 + 2222 = 2622, and for (5, 11) it is 20 + 60 = 80, with five rows instead
// of eleven.
TEST(DescentWork, LengthIsFourVectorsPlusTwoRowsAndOneEntryPerPair) {
    EXPECT_EQ(cg_work_length(100, 11), 4 * 100 + 2 * 11 * 101);
    EXPECT_EQ(cg_work_length(5, 11), 4 * 5 + 2 * 5 * 6);
}

TEST(DescentWork, AllocationFailureReturns10WithoutEvaluating) {
    // The first n asks for a block too large to obtain. For the second, the four vectors alone
    // exceed the INT range, so computing the length is covered too.
    for (INT n : {INT{1} << 50, std::numeric_limits<INT>::max() / 2}) {
        SCOPED_TRACE(n);
        // One element suffices despite the huge n only because the refusal comes before x is read;
        // a start copied earlier would run past this array.
        double x[1] = {1};
        DescentStatistics stats{};
        call_log::Log log;
        auto objective = call_log::logged(log, problems::quadratic_value, problems::quadratic_grad);
        EXPECT_EQ(cg_descent(x, n, &stats, nullptr, 1e-8, objective, nullptr), CG_NO_MEMORY);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(x[0], 1);
    }
}

}  // namespace

}  // namespace polycover::optimizer
