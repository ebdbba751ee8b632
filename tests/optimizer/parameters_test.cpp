/*
 * Pins the default optimizer parameters and the figures cg_descent reports about a run. Two tables
 * pair a member's name with a pointer to that member and its expected value, so one loop per type
 * can check a filled record. The other tests minimise the Rosenbrock function: first with a null
 * parameter record against an explicit default one, then once per table row, with a fresh default
 * record changed by that row's setter. There the objective is wrapped in a call log, so the
 * reported counts are held against calls that really took place.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "call_log.h"
#include "optimizer/cg_user.h"
#include "problems.h"

namespace polycover::optimizer {

namespace {

struct IntDefault {
    const char* name;
    // The pointer to member lets a loop read any int member as p.*d.member. An INT or double
    // member has another type and cannot enter this table.
    int DescentParameters::*member;
    int value;
};

struct DoubleDefault {
    const char* name;
    double DescentParameters::*member;
    double value;
};

// The defaults as documented; max_iterations, the one INT member, is 1000.
const std::vector<IntDefault> kIntDefaults{
    {"limited_memory_bfgs", &DescentParameters::limited_memory_bfgs, 1},
    {"memory", &DescentParameters::memory, 11},
    {"approximate_wolfe", &DescentParameters::approximate_wolfe, 0},
    {"extra_slow_iterations", &DescentParameters::extra_slow_iterations, 1000},
    {"stop_on_start_gradient", &DescentParameters::stop_on_start_gradient, 1},
    {"relative_cost_error", &DescentParameters::relative_cost_error, 1},
    {"quadratic_first_step", &DescentParameters::quadratic_first_step, 1},
    {"use_cubic", &DescentParameters::use_cubic, 1},
    {"stop_on_cost_rise", &DescentParameters::stop_on_cost_rise, 0},
    {"max_tries", &DescentParameters::max_tries, 50},
    {"max_cost_error_updates", &DescentParameters::max_cost_error_updates, 5},
    {"max_contractions", &DescentParameters::max_contractions, 10},
    {"max_bracketing_iterations", &DescentParameters::max_bracketing_iterations, 50},
    {"quadratic_steps_to_trust", &DescentParameters::quadratic_steps_to_trust, 6},
};

const std::vector<DoubleDefault> kDoubleDefaults{
    {"approximate_wolfe_switch", &DescentParameters::approximate_wolfe_switch, 0.001},
    {"average_cost_decay", &DescentParameters::average_cost_decay, 0.7},
    {"start_gradient_factor", &DescentParameters::start_gradient_factor, 0},
    {"cost_error", &DescentParameters::cost_error, 1e-6},
    {"cost_error_growth", &DescentParameters::cost_error_growth, 10},
    {"quadratic_step_cutoff", &DescentParameters::quadratic_step_cutoff, 1e-12},
    {"quadratic_step_floor", &DescentParameters::quadratic_step_floor, 1e-10},
    {"cubic_step_cutoff", &DescentParameters::cubic_step_cutoff, 1e-12},
    {"small_cost", &DescentParameters::small_cost, 1e-30},
    {"cost_rise_tolerance", &DescentParameters::cost_rise_tolerance, 1e-10},
    {"first_step", &DescentParameters::first_step, 0},
    {"expansion_cap", &DescentParameters::expansion_cap, 200},
    {"secant_amplification", &DescentParameters::secant_amplification, 1.05},
    {"expansion_growth", &DescentParameters::expansion_growth, 2},
    {"restart_factor", &DescentParameters::restart_factor, 6},
    {"decrease_tolerance", &DescentParameters::decrease_tolerance, 0},
    {"repaired_expansion", &DescentParameters::repaired_expansion, 1.3},
    {"failed_step_decay", &DescentParameters::failed_step_decay, 0.1},
    {"sufficient_decrease", &DescentParameters::sufficient_decrease, 0.1},
    {"curvature", &DescentParameters::curvature, 0.9},
    {"bracket_shrink", &DescentParameters::bracket_shrink, 0.66},
    {"expansion", &DescentParameters::expansion, 5},
    {"start_step_factor", &DescentParameters::start_step_factor, 0.01},
    {"quadratic_trial_low", &DescentParameters::quadratic_trial_low, 0.1},
    {"quadratic_trial_high", &DescentParameters::quadratic_trial_high, 10},
    {"quadratic_cost_trial", &DescentParameters::quadratic_cost_trial, 1},
    {"step_widening", &DescentParameters::step_widening, 2},
    {"quadratic_fit_floor", &DescentParameters::quadratic_fit_floor, 1e-12},
    {"quadratic_fit_tolerance", &DescentParameters::quadratic_fit_tolerance, 1e-8},
};

TEST(Parameters, DefaultsMatchTheDocumentedTable) {
    DescentParameters p;
    // An int left unwritten would read as 0x5a5a5a5a, 1515870810, which matches no entry. A zeroed
    // record would hide a missing write wherever the default is 0, as for approximate_wolfe.
    std::memset(static_cast<void*>(&p), 0x5a, sizeof p);  // every member must be written
    cg_default(&p);
    for (const auto& d : kIntDefaults) EXPECT_EQ(p.*d.member, d.value) << d.name;
    EXPECT_EQ(p.max_iterations, 1000);
    // The comparison is exact, which holds while cg_default stores the same decimal literal; a
    // default reached by arithmetic could differ in its last bit.
    for (const auto& d : kDoubleDefaults) EXPECT_EQ(p.*d.member, d.value) << d.name;
}

TEST(Parameters, NullRecordRunsExactlyLikeTheDefaults) {
    std::vector<double> a = problems::rosenbrock_start(10);
    // The copy is taken before either run, because cg_descent leaves its result in the array it
    // starts from.
    std::vector<double> b = a;
    DescentStatistics sa{}, sb{};
    DescentParameters p;
    cg_default(&p);
    auto objective = make_objective(problems::rosenbrock_value, problems::rosenbrock_grad);
    cg_descent(a.data(), 10, &sa, nullptr, 1e-8, objective, nullptr);
    cg_descent(b.data(), 10, &sb, &p, 1e-8, objective, nullptr);
    // Exact equality of the points, not closeness, is the claim: both runs must take the same
    // steps down to the last bit, which the equal counts below confirm.
    EXPECT_EQ(a, b);
    EXPECT_EQ(sa.cost_evaluations, sb.cost_evaluations);
    EXPECT_EQ(sa.gradient_evaluations, sb.gradient_evaluations);
    EXPECT_EQ(sa.iterations, sb.iterations);
}

// The figures a run reports: evaluations and iterations always, the final
// cost, that of the point x holds, whenever the run started; a refused record
// costs no evaluation. The gradient norm is that of x when the run ended
// right after a line search; a run stopped after the next direction was
// formed reports the norm of the direction's work vector instead.
struct StatisticsCase {
    const char* name;
    // A plain function pointer is enough because the setters capture nothing.
    void (*set)(DescentParameters&);
    int status;
    INT iterations;  // -1: not pinned
    bool gradient_of_x;
};

TEST(Statistics, DescribeThePointTheRunEndedOn) {
    const std::vector<StatisticsCase> cases{
        {"converged", [](DescentParameters&) {}, CG_CONVERGED, -1, true},
        {"iteration limit", [](DescentParameters& p) { p.max_iterations = 3; }, CG_MAXIT, 3, false},
        {"decrease tolerance", [](DescentParameters& p) { p.decrease_tolerance = 1; }, CG_FEPS, -1, true},
        {"invalid memory", [](DescentParameters& p) { p.memory = 2; }, CG_BAD_MEMORY, 0, false},
        {"conjugate gradients refused", [](DescentParameters& p) { p.memory = 0; }, CG_UNSUPPORTED, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DescentParameters p;
        cg_default(&p);
        // The setter has to come after cg_default, which would overwrite its change.
        c.set(p);
        std::vector<double> x = problems::rosenbrock_start(2);
        // No count, norm or Rosenbrock cost (a sum of squares) can be -1, so a field still holding
        // it was not written by the run.
        DescentStatistics stats{-1, -1, -1, -1, -1};
        call_log::Log log;
        auto objective = call_log::logged(log, problems::rosenbrock_value, problems::rosenbrock_grad);
        ASSERT_EQ(cg_descent(x.data(), 2, &stats, &p, 1e-8, objective, nullptr), c.status);
        if (c.iterations >= 0) {
            EXPECT_EQ(stats.iterations, c.iterations);
        }
        // This holds for refused records too: both counts must then have been set to 0, since the
        // log is empty and -1 + -1 would not match.
        EXPECT_EQ(stats.cost_evaluations + stats.gradient_evaluations, static_cast<INT>(log.size()));
        // In this table the two refused records are the statuses above CG_NSLOW. They end before
        // the first call of the objective, so the checks on the final point below do not apply to
        // them.
        if (c.status > CG_NSLOW) {
            EXPECT_TRUE(log.empty());
            EXPECT_EQ(stats.cost, -1);  // left as the caller had it
            EXPECT_EQ(stats.gradient_norm, -1);
            continue;
        }
        EXPECT_GT(stats.iterations, 0);
        std::vector<double> g(2);
        problems::rosenbrock_grad(g.data(), x.data(), 2);
        if (c.gradient_of_x) {
            // Exact equality works because the same function is evaluated again at the same x.
            EXPECT_EQ(stats.gradient_norm, problems::max_abs(g));
        }
        EXPECT_EQ(stats.cost, problems::rosenbrock_value(x.data(), 2));
        if (c.status == CG_CONVERGED) {
            EXPECT_LE(stats.gradient_norm, 1e-8);
        }
    }
}

}  // namespace

}  // namespace polycover::optimizer
