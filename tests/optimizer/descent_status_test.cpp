/*
 * Drives the minimiser into its different endings, such as an immediate stop, a refused parameter
 * record, an undefined cost, an iteration limit or a failed line search, and checks what each
 * leaves behind. Tests start from the default parameters and change only the fields that provoke
 * the ending, often from a table of cases. Small artificial costs and gradients, some deliberately
 * inconsistent with each other, force failures that a real problem would seldom reach. Besides the
 * status, the tests compare x with the start or with the last logged point, and the counters with
 * the calls expected.
 */
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "call_log.h"
#include "optimizer/cg_user.h"
#include "problems.h"

namespace polycover::optimizer {

namespace {

DescentParameters defaults() {
    DescentParameters p;
    cg_default(&p);
    return p;
}

// Quadratic with gradient (1, 3, 5) and cost 83/12 at (2, 2, 2).
const std::vector<double> kQuadraticStart{2, 2, 2};
// The gradient norm is the largest absolute component, here that of (1, 3, 5).
constexpr double kQuadraticStartGnorm = 5;

struct StartCase {
    const char* name;
    int stop_on_start_gradient;
    double start_gradient_factor;
    double grad_tol;
    bool stops_at_start;
};

TEST(DescentStart, ToleranceMetAtTheStartCostsOneEvaluationAndKeepsX) {
    // The start passes when its norm 5 is at most the tolerance, equality included: 5 passes and
    // 4.999 does not. A factor of 1 raises the tolerance to 1 * 5 even with grad_tol 0. With the
    // weighting, 0.7 becomes 0.7 * (1 + 83/12), about 5.54, and passes; without it, 0.7 is far
    // below 5.
    const std::vector<StartCase> cases{
        {"grad_tol equal to the start gradient", 1, 0, kQuadraticStartGnorm, true},
        {"grad_tol just below it", 1, 0, 4.999, false},
        {"start_gradient_factor 1 scales the start gradient", 1, 1, 0, true},
        {"stop_on_start_gradient 0 weights grad_tol by 1 + |f|", 0, 0, 0.7, true},
        {"the same grad_tol under stop_on_start_gradient 1", 1, 0, 0.7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DescentParameters p = defaults();
        p.stop_on_start_gradient = c.stop_on_start_gradient;
        p.start_gradient_factor = c.start_gradient_factor;
        std::vector<double> x = kQuadraticStart;
        DescentStatistics stats{};
        call_log::Log log;
        auto objective = call_log::logged(log, problems::quadratic_value, problems::quadratic_grad);
        const int status = cg_descent(x.data(), 3, &stats, &p, c.grad_tol, objective, nullptr);
        if (c.stops_at_start) {
            EXPECT_EQ(status, CG_CONVERGED);
            EXPECT_EQ(x, kQuadraticStart);
            EXPECT_EQ(stats.cost_evaluations, 1);
            EXPECT_EQ(stats.gradient_evaluations, 1);
            EXPECT_EQ(stats.iterations, 0);
            EXPECT_DOUBLE_EQ(stats.cost, 83.0 / 12);
            EXPECT_EQ(stats.gradient_norm, kQuadraticStartGnorm);
        } else {
            EXPECT_GT(stats.iterations, 0);
            // The first two entries are the gradient and cost at the start, so a third shows that
            // the search went on.
            EXPECT_GT(log.size(), 2u);
        }
    }
}

struct RefusalCase {
    const char* name;
    INT n;
    int memory;
    int limited_memory_bfgs;
    int status;
};

TEST(DescentStart, RefusedRecordsReturnBeforeAnyEvaluation) {
    // A memory of 1, 2 or less than 0 is invalid in itself, while the other rows describe a valid
    // request for a method or problem size the minimiser does not handle. The two groups have
    // different statuses.
    const std::vector<RefusalCase> cases{
        {"memory 1", 10, 1, 1, CG_BAD_MEMORY},
        {"memory 2", 10, 2, 1, CG_BAD_MEMORY},
        {"negative memory", 10, -3, 1, CG_BAD_MEMORY},
        {"memory 0 selects conjugate gradients", 10, 0, 1, CG_UNSUPPORTED},
        {"limited_memory_bfgs 0 with memory below n selects the subspace method", 10, 5, 0, CG_UNSUPPORTED},
        {"empty problem", 0, 11, 1, CG_UNSUPPORTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DescentParameters p = defaults();
        p.memory = c.memory;
        p.limited_memory_bfgs = c.limited_memory_bfgs;
        // Ten entries in each row, the empty problem included, so that a stray write would be seen
        // in the comparison with start.
        std::vector<double> x(10, 2.0);
        const std::vector<double> start = x;
        DescentStatistics stats{};
        call_log::Log log;
        auto objective = call_log::logged(log, problems::quadratic_value, problems::quadratic_grad);
        EXPECT_EQ(cg_descent(x.data(), c.n, &stats, &p, 1e-8, objective, nullptr), c.status);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(x, start);
        EXPECT_EQ(stats.cost_evaluations, 0);
        EXPECT_EQ(stats.gradient_evaluations, 0);
    }
}

TEST(DescentStart, LbfgsOffWithMemoryCoveringNStillRunsLimitedMemoryBfgs) {
    // Memory equal to n is the boundary: 10 is accepted here, while 5 with the same n is refused
    // in the table above.
    for (int memory : {10, 11, 40}) {
        SCOPED_TRACE(memory);
        DescentParameters p = defaults();
        p.limited_memory_bfgs = 0;
        p.memory = memory;
        std::vector<double> x(10, 3.0);
        auto objective = make_objective(problems::quadratic_value, problems::quadratic_grad);
        EXPECT_EQ(cg_descent(x.data(), 10, nullptr, &p, 1e-8, objective, nullptr), CG_CONVERGED);
        EXPECT_NEAR(x[9], problems::quadratic_minimiser(9), 1e-8);
    }
}

// Finite and nonzero everywhere, so the start cannot pass the gradient test and only the cost can
// end the run.
void unit_grad(double* g, const double*, INT n) {
    for (INT i = 0; i < n; i++) g[i] = 1;
}

TEST(DescentStart, UndefinedStartCostReturns11WithXUnchanged) {
    // DBL_MAX of either sign is finite but treated like NaN, so a cost function may return it to
    // mark a point as undefined.
    for (double cost : {std::nan(""), DBL_MAX, -DBL_MAX}) {
        SCOPED_TRACE(cost);
        std::vector<double> x{1, 2};
        DescentStatistics stats{};
        auto objective = make_objective([cost](const double*, INT) { return cost; }, unit_grad);
        EXPECT_EQ(cg_descent(x.data(), 2, &stats, nullptr, 1e-8, objective, nullptr), CG_NAN);
        EXPECT_EQ(x, (std::vector<double>{1, 2}));
        EXPECT_EQ(stats.cost_evaluations, 1);
        EXPECT_EQ(stats.gradient_evaluations, 1);
    }
}

// (x - 1)^2, undefined (NaN cost and gradient) for |x| > 5.
double walled_value(const double* x, INT) { return std::fabs(x[0]) > 5 ? std::nan("") : (x[0] - 1) * (x[0] - 1); }

void walled_grad(double* g, const double* x, INT) { g[0] = std::fabs(x[0]) > 5 ? std::nan("") : 2 * (x[0] - 1); }

TEST(DescentNan, FirstTrialStepIsShrunkByNanDecayUntilDefined) {
    DescentParameters p = defaults();
    p.first_step = 100;
    // Turned off so that the first trial length follows from first_step alone; the expected points
    // below depend on it.
    p.quadratic_first_step = 0;
    std::vector<double> x{0};
    call_log::Log log;
    auto objective = call_log::logged(log, walled_value, walled_grad);
    ASSERT_EQ(cg_descent(x.data(), 1, nullptr, &p, 1e-10, objective, nullptr), CG_CONVERGED);
    EXPECT_NEAR(x[0], 1, 1e-10);
    // Start at 0 with d = 2: trial step 2 * 100, then 20 and 2.
    ASSERT_GE(log.size(), 5u);
    // Entries 0 and 1 belong to the start. The trial points are step times d: 200 * 2 = 400, 20 *
    // 2 = 40 and 2 * 2 = 4. The first two lie beyond the wall at 5, and 4 is the first with a
    // defined cost, (4 - 1)^2 = 9.
    EXPECT_EQ(log[2].x[0], 400);
    EXPECT_EQ(log[3].x[0], 40);
    EXPECT_EQ(log[4].x[0], 4);
}

// Defined only at the start point 0.
double pinhole_value(const double* x, INT) { return x[0] == 0 ? 1 : std::nan(""); }

// The slope 2 at the start sends the search towards negative x, where the cost is undefined
// however short the step, so the retries must run out.
void pinhole_grad(double* g, const double* x, INT) { g[0] = x[0] == 0 ? 2 : std::nan(""); }

TEST(DescentNan, CostUndefinedAlongTheWholeDirectionReturns11AtTheStart) {
    std::vector<double> x{0};
    DescentStatistics stats{};
    auto objective = make_objective(pinhole_value, pinhole_grad);
    EXPECT_EQ(cg_descent(x.data(), 1, &stats, nullptr, 1e-8, objective, nullptr), CG_NAN);
    EXPECT_EQ(x[0], 0);
    // The start, then the quadratic-step trial and its 50 retries.
    EXPECT_EQ(stats.cost_evaluations, 52);
    // An undefined cost rejects a trial before its gradient is asked for, which leaves only the
    // gradient at the start.
    EXPECT_EQ(stats.gradient_evaluations, 1);
}

// The evaluation sequence of a run stopped by max_iterations is a strict prefix of
// the run allowed one more iteration, and x is the last accepted point.
TEST(DescentIterationLimit, StopsAfterTheLastAllowedIteration) {
    for (INT max_iterations : {1L, 5L, 12L}) {
        SCOPED_TRACE(max_iterations);
        DescentParameters p = defaults();
        p.max_iterations = max_iterations;
        std::vector<double> x = problems::rosenbrock_start(2);
        DescentStatistics stats{};
        call_log::Log limited;
        auto limited_objective = call_log::logged(limited, problems::rosenbrock_value, problems::rosenbrock_grad);
        ASSERT_EQ(cg_descent(x.data(), 2, &stats, &p, 1e-8, limited_objective, nullptr), CG_MAXIT);
        EXPECT_EQ(stats.iterations, max_iterations);
        // The last evaluation of an iteration is made at the point it accepts, so the final log
        // entry must match x.
        EXPECT_EQ(x, limited.back().x);

        p.max_iterations = max_iterations + 1;
        std::vector<double> y = problems::rosenbrock_start(2);
        call_log::Log longer;
        auto longer_objective = call_log::logged(longer, problems::rosenbrock_value, problems::rosenbrock_grad);
        // The status is ignored: only the calls and the end point of this run matter, whether or
        // not it converges in its extra iteration.
        cg_descent(y.data(), 2, nullptr, &p, 1e-8, longer_objective, nullptr);
        // Makes the prefix strict and also keeps longer[i] in range below.
        ASSERT_GT(longer.size(), limited.size());
        for (std::size_t i = 0; i < limited.size(); i++) {
            EXPECT_EQ(longer[i].kind, limited[i].kind) << i;
            EXPECT_EQ(longer[i].x, limited[i].x) << i;
        }
        EXPECT_NE(x, y);
    }
}

// Costs and gradients that no line search can satisfy, n = 1.
double minus_x(const double* x, INT) { return -x[0]; }

void minus_one(double* g, const double*, INT) { g[0] = -1; }

double plus_x(const double* x, INT) { return x[0]; }

// Claims descent along +x only at the start point x = 1; elsewhere the slope
// is positive while the cost rises.
void rises_after_start(double* g, const double* x, INT) { g[0] = x[0] == 1 ? -1 : 1; }

// The same contradiction placed at 0, where neighbouring doubles are close enough together for a
// bracket around 1e-320.
void rises_after_zero(double* g, const double* x, INT) { g[0] = x[0] == 0 ? -1 : 1; }

struct FailureCase {
    const char* name;
    double (*value)(const double* x, INT n);
    void (*grad)(double* g, const double* x, INT n);
    double x0;
    double step;  // 0: automatic
    int status;
};

TEST(DescentLineSearchFailure, ReturnsItsStatusWithXAtTheLastTrialPoint) {
    // In row one the slope stays -1, so expansion finds no upper end. In row two the cost
    // contradicts the slope at each trial. In row three the slope changes sign, giving a bracket,
    // but each point in it costs more than the start. In the last row the bracket is near 1e-320
    // wide, where doubles are about 5e-324 apart, so it spans a few thousand of them and a dozen
    // or so halvings use it up.
    const std::vector<FailureCase> cases{
        {"slope negative through all expansions", minus_x, minus_one, 1, 0, CG_SLOPE_NEGATIVE},
        {"cost rises although the slope says descent", plus_x, minus_one, 1, 0, CG_EPS_UPDATES},
        {"no acceptable point inside the bracket", plus_x, rises_after_start, 1, 0, CG_NLINE},
        {"bracket shrinks to adjacent doubles", plus_x, rises_after_zero, 0, 1e-320, CG_BRACKET_COLLAPSED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DescentParameters p = defaults();
        p.first_step = c.step;
        p.quadratic_first_step = c.step == 0;
        std::vector<double> x{c.x0};
        call_log::Log log;
        auto objective = call_log::logged(log, c.value, c.grad);
        DescentStatistics stats{};
        EXPECT_EQ(cg_descent(x.data(), 1, &stats, &p, 1e-8, objective, nullptr), c.status);
        // Unlike the undefined-cost endings above, a failed line search does not put x back to the
        // start of the search.
        EXPECT_EQ(x, log.back().x);
        // The logged objective offers no combined call, so each log entry raises exactly one of
        // the two counters.
        EXPECT_EQ(stats.cost_evaluations + stats.gradient_evaluations, static_cast<INT>(log.size()));
    }
}

TEST(DescentLineSearchFailure, ExpansionGivesUpAfterNtriesGradientEvaluations) {
    for (int max_tries : {5, 50}) {
        SCOPED_TRACE(max_tries);
        DescentParameters p = defaults();
        p.max_tries = max_tries;
        std::vector<double> x{1};
        DescentStatistics stats{};
        auto objective = make_objective(minus_x, minus_one);
        EXPECT_EQ(cg_descent(x.data(), 1, &stats, &p, 1e-8, objective, nullptr), CG_SLOPE_NEGATIVE);
        // The start, the first trial and max_tries - 1 expansions.
        EXPECT_EQ(stats.gradient_evaluations, 1 + max_tries);
    }
}

struct AcceptedStopCase {
    const char* name;
    double decrease_tolerance;
    int stop_on_cost_rise;
    double cost_rise_tolerance;
    int status;
};

TEST(DescentStoppingTests, AfterAnAcceptedStepLeaveXThere) {
    // A decrease_tolerance of 1 stops once the predicted decrease is no larger than |f| itself. A
    // cost_rise_tolerance of -1 puts the limit below f0 by the average cost, so even a falling
    // cost can exceed it; the small positive value in the last row puts the limit above f0, out of
    // reach of a decreasing run.
    const std::vector<AcceptedStopCase> cases{
        {"decrease_tolerance: predicted decrease small against |f|", 1, 0, 1e-10, CG_FEPS},
        {"cost above f0 + cost_rise_tolerance times the average cost", 0, 1, -1, CG_COST_ROSE},
        {"the default cost_rise_tolerance never fires on a decreasing run", 0, 1, 1e-10, CG_CONVERGED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DescentParameters p = defaults();
        p.decrease_tolerance = c.decrease_tolerance;
        p.stop_on_cost_rise = c.stop_on_cost_rise;
        p.cost_rise_tolerance = c.cost_rise_tolerance;
        std::vector<double> x = problems::rosenbrock_start(2);
        call_log::Log log;
        auto objective = call_log::logged(log, problems::rosenbrock_value, problems::rosenbrock_grad);
        EXPECT_EQ(cg_descent(x.data(), 2, nullptr, &p, 1e-8, objective, nullptr), c.status);
        EXPECT_EQ(x, log.back().x);
        // 24.2 is the cost at the start (-1.2, 1): 100 * 0.44^2 + 2.2^2 = 19.36 + 4.84. A lower
        // value shows that the run stopped after a real step.
        EXPECT_LT(problems::rosenbrock_value(x.data(), 2), 24.2);
    }
}

// A flat cost whose gradient is a unit axis vector turning by a right angle
// from one quadrant to the next: every line search ends on the next axis
// crossing, and neither the cost nor the gradient norm ever improves.
void quadrant_grad(double* g, const double* x, INT) {
    // Zero counts as east and north. From (0.5, 0.5) the gradient (1, 0) sends the search west;
    // past x = 0 it becomes (0, 1), whose slope along the old direction is 0, so the line search
    // can end there. The next searches go south, east and north, and the cycle repeats.
    const bool east = x[0] >= 0;
    const bool north = x[1] >= 0;
    g[0] = east && north ? 1 : (!east && !north ? -1 : 0);
    g[1] = !east && north ? 1 : (east && !north ? -1 : 0);
}

double flat_cost(const double*, INT) { return 0; }

TEST(DescentStoppingTests, NslowStopsAfter2nPlusNslowIterationsWithoutImprovement) {
    for (int slow_iterations : {0, 3, 10}) {
        SCOPED_TRACE(slow_iterations);
        DescentParameters p = defaults();
        p.extra_slow_iterations = slow_iterations;
        // The ordinary Wolfe test demands a real decrease, which a flat cost cannot give; the
        // approximate test accepts a step by its slopes.
        p.approximate_wolfe = 1;
        p.restart_factor = 0.5;  // steepest descent in every iteration
        std::vector<double> x{0.5, 0.5};
        DescentStatistics stats{};
        auto objective = make_objective(flat_cost, quadrant_grad);
        EXPECT_EQ(cg_descent(x.data(), 2, &stats, &p, 1e-8, objective, nullptr), CG_NSLOW);
        // Iteration 1 improves on the initial DBL_MAX; then 2n + slow_iterations + 1
        // iterations without improvement.
        EXPECT_EQ(stats.iterations, 2 * 2 + slow_iterations + 2);
    }
}

}  // namespace

}  // namespace polycover::optimizer
