#include <vector>

#include <gtest/gtest.h>

#include "optimizer/cg_user.h"
#include "problems.h"

namespace polycover::optimizer {

namespace {

// Rosenbrock that asks to stop before iteration `stop_before` (counted from
// 1) and counts its evaluations.
class StoppingRosenbrock final : public Objective {
public:
    explicit StoppingRosenbrock(int stop_before) : stop_before_(stop_before) {}

    double value(const double* x, INT n) override {
        ++evaluations;
        return problems::rosenbrock_value(x, n);
    }
    void gradient(double* g, const double* x, INT n) override {
        ++evaluations;
        problems::rosenbrock_grad(g, x, n);
    }
    bool stop_requested() const override { return ++asked_ >= stop_before_; }

    int evaluations = 0;

private:
    int stop_before_;
    mutable int asked_ = 0;
};

// A stop before iteration k + 1 ends where an iteration limit of k ends:
// same point, same evaluations, k iterations counted.
TEST(DescentStop, EndsAtTheIterateOfTheIterationsDone) {
    for (int done : {0, 1, 4, 9}) {
        SCOPED_TRACE(done);
        DescentParameters p;
        cg_default(&p);
        std::vector<double> stopped = problems::rosenbrock_start(2);
        StoppingRosenbrock stopping(done + 1);
        DescentStatistics stats{};
        EXPECT_EQ(cg_descent(stopped.data(), 2, &stats, &p, 1e-8, stopping, nullptr), CG_STOPPED);
        EXPECT_EQ(stats.iterations, done);
        EXPECT_EQ(stats.cost, problems::rosenbrock_value(stopped.data(), 2));

        std::vector<double> limited = problems::rosenbrock_start(2);
        StoppingRosenbrock never(1 << 30);
        p.max_iterations = done;
        if (done > 0) {
            EXPECT_EQ(cg_descent(limited.data(), 2, nullptr, &p, 1e-8, never, nullptr), CG_MAXIT);
            EXPECT_EQ(never.evaluations, stopping.evaluations);
        }
        EXPECT_EQ(stopped, limited);
    }
}

// Objectives that never ask to stop run to convergence as before.
TEST(DescentStop, DefaultObjectiveNeverStops) {
    auto objective = make_objective(problems::rosenbrock_value, problems::rosenbrock_grad);
    EXPECT_FALSE(objective.stop_requested());
    std::vector<double> x = problems::rosenbrock_start(2);
    EXPECT_EQ(cg_descent(x.data(), 2, nullptr, nullptr, 1e-8, objective, nullptr), CG_CONVERGED);
}

}  // namespace

}  // namespace polycover::optimizer
