/*
 * Runs descend on small closed-form objectives and checks what it leaves in the vector passed in,
 * which is both its start and its result. A quadratic checks convergence, an overflowing function
 * checks divergence, and an objective with its stop request raised checks that no evaluation
 * happens. A separate test pins the flat layout in which points and a radius are packed into such
 * a vector.
 */
#include "search/descent.h"

#include <cmath>

#include <gtest/gtest.h>

#include "optimizer/objective.h"
#include "penalty/decision_vector.h"

namespace polycover {

namespace {

using optimizer::make_objective;

double bowl(const double* x, long n) {
    double f = 0.0;
    for (long i = 0; i < n; ++i) f += (x[i] - 1.0) * (x[i] - 1.0);
    return f;
}
void bowl_gradient(double* g, const double* x, long n) {
    for (long i = 0; i < n; ++i) g[i] = 2.0 * (x[i] - 1.0);
}

// Unbounded below and overflowing: the optimizer walks off to infinity.
double cliff(const double* x, long n) {
    double f = 0.0;
    for (long i = 0; i < n; ++i) f -= std::exp(x[i] * x[i]);
    return f;
}
void cliff_gradient(double* g, const double* x, long n) {
    // Derivative of -exp(x^2). It is zero only at x = 0, so any other start is pushed outwards,
    // and exp(x^2) overflows a double once |x| passes about 26.6.
    for (long i = 0; i < n; ++i) g[i] = -2.0 * x[i] * std::exp(x[i] * x[i]);
}

TEST(Descend, LeavesTheLastIterateInX) {
    std::vector<double> x{0.0, 3.0, -2.0};
    auto objective = make_objective(bowl, bowl_gradient);
    descend(x, 1e-10, objective);
    for (double v : x) EXPECT_NEAR(v, 1.0, 1e-8);
}

TEST(Descend, DivergingObjectiveLeavesAFiniteIterate) {
    std::vector<double> x{0.5, -0.25};
    const std::vector<double> start = x;
    auto objective = make_objective(cliff, cliff_gradient);
    descend(x, 1e-10, objective);
    ASSERT_TRUE(is_finite(x));
    // Either the start came back or the optimizer stopped at a finite point.
    if (x != start) {
        // A finite x is not enough: at x = 27 the iterate is finite but exp(729) is not, so the
        // value is checked as well.
        EXPECT_TRUE(std::isfinite(cliff(x.data(), 2)));
    }
}

TEST(DecisionVector, RoundTripAndRadiusLast) {
    const std::vector<Point> points{Point(1, 2), Point(3, 4)};
    const auto x = to_decision_vector(points, 0.5);
    EXPECT_EQ(x, (std::vector<double>{1, 2, 3, 4, 0.5}));
    // The count of 2 takes the first four entries as coordinates and leaves the trailing radius
    // out.
    EXPECT_EQ(placement_from(x, 2), points);
    EXPECT_FALSE(is_finite(std::vector<Point>{Point(0, NAN)}));
    EXPECT_FALSE(is_finite(std::vector<double>{INFINITY}));
}

// A bowl that counts its evaluations and whose stop request is raised.
class StoppedBowl final : public optimizer::Objective {
public:
    double value(const double* x, long n) override {
        ++evaluations;
        return bowl(x, n);
    }
    void gradient(double* g, const double* x, long n) override {
        ++evaluations;
        bowl_gradient(g, x, n);
    }
    bool stop_requested() const override { return true; }

    // Values and gradients share one counter, so zero means that neither was asked for.
    int evaluations = 0;
};

TEST(Descend, UnderAStopRequestEvaluatesNothing) {
    std::vector<double> x{0.0, 3.0, -2.0};
    const std::vector<double> start = x;
    StoppedBowl objective;
    descend(x, 1e-10, objective);
    EXPECT_EQ(x, start);
    EXPECT_EQ(objective.evaluations, 0);
}

}  // namespace

}  // namespace polycover
