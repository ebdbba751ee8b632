/*
 * Runs the minimiser with a null parameter record on a table of problems and judges the end point
 * independently of the returned status. Each row supplies a start, a cost, a gradient and the
 * known minimiser by coordinate. The loop works on a copy of the start, because the minimiser
 * overwrites x, then recomputes gradient and cost there and compares them with the statistics.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "optimizer/cg_user.h"
#include "problems.h"

namespace polycover::optimizer {

namespace {

struct ConvergenceCase {
    const char* name;
    std::vector<double> start;
    double (*value)(const double* x, INT n);
    void (*grad)(double* g, const double* x, INT n);
    double (*minimiser)(INT i);
    // Absolute, per coordinate. Rosenbrock's smallest curvature at its minimum is about 0.4, so a
    // gradient of 1e-8 still allows an x error of a few 1e-8, which 1e-9 would reject.
    double x_tol;
};

double ones(INT) { return 1; }

// The gradient test is checked again on our side, and the point against the
// known minimiser, so a run that merely reports success fails here.
TEST(DescentConvergence, ReachesKnownMinimisersWithDefaultParameters) {
    const std::vector<ConvergenceCase> cases{
        {"quadratic n=50", std::vector<double>(50, 3.0), problems::quadratic_value, problems::quadratic_grad,
         problems::quadratic_minimiser, 1e-9},
        {"Rosenbrock n=2", problems::rosenbrock_start(2), problems::rosenbrock_value, problems::rosenbrock_grad, ones,
         1e-7},
        {"extended Rosenbrock n=100", problems::rosenbrock_start(100), problems::rosenbrock_value,
         problems::rosenbrock_grad, ones, 1e-7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> x = c.start;
        const INT n = static_cast<INT>(x.size());
        DescentStatistics stats{};
        auto objective = make_objective(c.value, c.grad);
        const int status = cg_descent(x.data(), n, &stats, nullptr, 1e-8, objective, nullptr);
        ASSERT_EQ(status, CG_CONVERGED);

        std::vector<double> g(x.size());
        c.grad(g.data(), x.data(), n);
        EXPECT_LE(problems::max_abs(g), 1e-8);
        EXPECT_DOUBLE_EQ(stats.gradient_norm, problems::max_abs(g));
        EXPECT_DOUBLE_EQ(stats.cost, c.value(x.data(), n));
        for (INT i = 0; i < n; i++) EXPECT_NEAR(x[i], c.minimiser(i), c.x_tol) << "i = " << i;
        EXPECT_GT(stats.iterations, 0);
        EXPECT_LT(stats.iterations, 1000);
    }
}

}  // namespace

}  // namespace polycover::optimizer
