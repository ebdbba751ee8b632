#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "optimizer/cg_descent.h"

namespace polycover::optimizer {

namespace {

// One-dimensional phi(alpha) with its derivative, searched from x = 0 along
// d = 1, so that the trial point is the step itself.
struct Phi {
    const char* name;
    double (*value)(double);
    double (*slope)(double);
};

const std::vector<Phi> kPhis{
    {"quadratic (a - 3)^2", [](double a) { return (a - 3) * (a - 3); }, [](double a) { return 2 * (a - 3); }},
    {"exp(a) - 5a", [](double a) { return std::exp(a) - 5 * a; }, [](double a) { return std::exp(a) - 5; }},
    {"-a exp(-a), flat tail", [](double a) { return -a * std::exp(-a); },
     [](double a) { return (a - 1) * std::exp(-a); }},
    {"sqrt(1 + (a - 1e4)^2), far minimum", [](double a) { return std::sqrt(1 + (a - 1e4) * (a - 1e4)); },
     [](double a) { return (a - 1e4) / std::sqrt(1 + (a - 1e4) * (a - 1e4)); }},
    {"cosh(1e3 (a - 1e-3)), narrow minimum", [](double a) { return std::cosh(1e3 * (a - 1e-3)); },
     [](double a) { return 1e3 * std::sinh(1e3 * (a - 1e-3)); }},
    {"a^3 - 3a", [](double a) { return a * a * a - 3 * a; }, [](double a) { return 3 * a * a - 3; }},
    {"a^4 - a with cost offset 100", [](double a) { return 100 + a * a * a * a - a; },
     [](double a) { return 4 * a * a * a - 1; }},
};

// value(x[0]) with gradient slope(x[0]).
class Objective1D final : public Objective {
public:
    Objective1D(double (*value)(double), double (*slope)(double)) : value_(value), slope_(slope) {}
    double value(const double* x, INT) override { return value_(x[0]); }
    void gradient(double* g, const double* x, INT) override { g[0] = slope_(x[0]); }

private:
    double (*value_)(double);
    double (*slope_)(double);
};

// One-dimensional arrays, x = 0 and d = 1 unless a test changes them, bound
// into a working record with default parameters.
struct Record1D {
    DescentParameters parameters;
    double x[1] = {0};
    double xtemp[1] = {0};
    double d[1] = {1};
    double g[1] = {0};
    double gtemp[1] = {0};
    Objective1D objective;
    DescentRecord record{};

    Record1D(double (*value)(double), double (*slope)(double)) : objective(value, slope) {
        cg_default(&parameters);
        record.parameters = &parameters;
        record.n = 1;
        record.x = x;
        record.xtemp = xtemp;
        record.d = d;
        record.g = g;
        record.gtemp = gtemp;
        record.objective = &objective;
    }
    Record1D(const Record1D&) = delete;
    Record1D& operator=(const Record1D&) = delete;
};

// The record as cg_descent sets it up before a line search along phi.
struct LineSearch : Record1D {
    LineSearch(const Phi& phi, double alpha, int approximate_wolfe, int interpolated, int use_cubic)
        : Record1D(phi.value, phi.slope) {
        record.cost_error = parameters.cost_error;
        record.relative_cost_error = parameters.relative_cost_error;
        record.approximate_wolfe = approximate_wolfe;
        record.interpolated = interpolated;
        record.use_cubic = use_cubic;
        record.f0 = phi.value(0);
        record.df0 = phi.slope(0);
        g[0] = record.df0;
        record.cost_bound = record.f0 + record.cost_error * std::fabs(record.f0);
        record.wolfe_hi = parameters.sufficient_decrease * record.df0;
        record.wolfe_lo = parameters.curvature * record.df0;
        record.awolfe_hi = (2 * parameters.sufficient_decrease - 1) * record.df0;
        record.alpha = alpha;
    }
};

bool meets_standard_wolfe(const Phi& phi, const DescentParameters& p, double alpha) {
    return phi.value(alpha) - phi.value(0) <= p.sufficient_decrease * alpha * phi.slope(0) &&
           phi.slope(alpha) >= p.curvature * phi.slope(0);
}

bool meets_approximate_wolfe(const Phi& phi, const DescentParameters& p, double cost_bound, double alpha) {
    return phi.slope(alpha) >= p.curvature * phi.slope(0) &&
           phi.slope(alpha) <= (2 * p.sufficient_decrease - 1) * phi.slope(0) && phi.value(alpha) <= cost_bound;
}

// Every combination of start step (far too short, moderate, far too long),
// conditions and interpolation rules ends on a step that meets the
// conditions the search claims, with the record describing that step. (A
// first or expansion trial that hits a minimiser with a slope of exactly 0
// is never tested against the approximate conditions, so the moderate step
// stays off the minimisers.)
TEST(LineSearch, AcceptedStepSatisfiesTheConditionsInForce) {
    for (const Phi& phi : kPhis) {
        for (double alpha : {1e-6, 0.7, 1e3}) {
            for (int approximate_wolfe : {0, 1}) {
                for (int interpolated : {0, 1}) {
                    for (int use_cubic : {0, 1}) {
                        SCOPED_TRACE(testing::Message()
                                     << phi.name << ", start step " << alpha << ", approximate_wolfe "
                                     << approximate_wolfe << ", interpolated " << interpolated << ", use_cubic "
                                     << use_cubic);
                        LineSearch s(phi, alpha, approximate_wolfe, interpolated, use_cubic);
                        ASSERT_EQ(cg_line(&s.record), 0);
                        const double a = s.record.alpha;
                        EXPECT_GT(a, 0);
                        EXPECT_EQ(s.xtemp[0], a);
                        EXPECT_EQ(s.record.f, phi.value(a));
                        EXPECT_EQ(s.record.df, phi.slope(a));
                        EXPECT_EQ(s.gtemp[0], phi.slope(a));
                        if (approximate_wolfe)
                            EXPECT_TRUE(meets_standard_wolfe(phi, s.parameters, a) ||
                                        meets_approximate_wolfe(phi, s.parameters, s.record.cost_bound, a));
                        else
                            EXPECT_TRUE(meets_standard_wolfe(phi, s.parameters, a));
                        EXPECT_EQ(s.x[0], 0);
                        EXPECT_EQ(s.d[0], 1);
                        EXPECT_EQ(s.g[0], phi.slope(0));
                    }
                }
            }
        }
    }
}

TEST(LineSearch, InterpolatedFirstTrialThatIsAcceptableCostsOneEvaluation) {
    const Phi& quadratic = kPhis[0];
    LineSearch s(quadratic, 3, 0, 1, 1);
    ASSERT_EQ(cg_line(&s.record), 0);
    EXPECT_EQ(s.record.alpha, 3);
    EXPECT_EQ(s.record.cost_evaluations, 1);
    EXPECT_EQ(s.record.gradient_evaluations, 1);
}

TEST(LineSearch, WolfeFlagMarksAStandardSearchBeyondItsFirstTrial) {
    const Phi& quadratic = kPhis[0];
    LineSearch at_minimum(quadratic, 3, 0, 1, 1);
    cg_line(&at_minimum.record);
    EXPECT_EQ(at_minimum.record.wolfe_extended, 0);
    LineSearch short_step(quadratic, 1e-3, 0, 1, 1);
    cg_line(&short_step.record);
    EXPECT_EQ(short_step.record.wolfe_extended, 1);
    LineSearch approximate(quadratic, 1e-3, 1, 1, 1);
    cg_line(&approximate.record);
    EXPECT_EQ(approximate.record.wolfe_extended, 0);
}

TEST(LineSearch, CostErrorEnlargementsAccumulateAcrossSearches) {
    // Cost rises along d while the slope claims descent: every contraction
    // fails and enlarges the error once per call of cg_contract.
    static const Phi lying{"a + 1 with slope -1", [](double a) { return a + 1; }, [](double) { return -1.0; }};
    LineSearch s(lying, 1, 0, 1, 1);
    EXPECT_EQ(cg_line(&s.record), CG_EPS_UPDATES);
    EXPECT_EQ(s.record.cost_error_updates, s.parameters.max_cost_error_updates + 1);
    // A second search with the counter already past the limit gives up on
    // its first enlargement.
    s.record.alpha = 1;
    s.record.cost_bound = s.record.f0 + s.record.cost_error * std::fabs(s.record.f0);
    EXPECT_EQ(cg_line(&s.record), CG_EPS_UPDATES);
    EXPECT_EQ(s.record.cost_error_updates, s.parameters.max_cost_error_updates + 2);
}

TEST(LineSearch, EvaluationFailureInsideAContractionEndsTheSearch) {
    // The cost rises to b = 1 while the slope claims descent, so the search
    // contracts inside (0, 1), where everything is undefined.
    static const Phi holed{"a + 1 with slope -1, undefined on (0, 1)",
                           [](double a) { return a > 0 && a < 1 ? std::nan("") : a + 1; },
                           [](double a) { return a > 0 && a < 1 ? std::nan("") : -1.0; }};
    for (int approximate_wolfe : {0, 1}) {
        SCOPED_TRACE(approximate_wolfe);
        LineSearch s(holed, 1, approximate_wolfe, 1, 1);
        EXPECT_EQ(cg_line(&s.record), CG_NAN);
        EXPECT_TRUE(std::isnan(s.record.f));
        EXPECT_EQ(s.record.cost_error_updates, 0);
    }
}

// cg_evaluate: "n" takes results as they are, "y" shrinks the step by
// failed_step_decay, "p" moves it 80 % of the way back towards alpha_old.
double evaluate_slope(double a) { return a > 1 ? std::nan("") : 1.0; }

double nan_beyond_one(double a) { return a > 1 ? std::nan("") : a; }

double always_nan(double) { return std::nan(""); }

double infinite(double) { return std::numeric_limits<double>::infinity(); }

struct EvaluateCase {
    const char* name;
    const char* what;
    const char* nan;
    double (*value)(double);
    double alpha;
    double alpha_old;
    int status;
    double final_alpha;
    INT nf;
    INT ng;
    double expansion;  // expected record expansion factor; 0: left as it was
};

// alpha after k reductions by failed_step_decay, in the order the retries apply them.
double shrunk(double alpha, int k) {
    for (int i = 0; i < k; i++) alpha *= 0.1;
    return alpha;
}

TEST(Evaluate, RepairModesRetryWithTheDocumentedSteps) {
    const double back = 0.5 + 5 * std::pow(0.8, 11);
    const std::vector<EvaluateCase> cases{
        {"f, y: 1000 -> 100 -> 10 -> 1", "f", "y", nan_beyond_one, 1000, 0, 0, shrunk(1000, 3), 4, 0, 0},
        {"g, y sets repaired_expansion after a retry", "g", "y", nan_beyond_one, 1000, 0, 0, shrunk(1000, 3), 0, 4,
         1.3},
        {"fg, y without a retry sets expansion", "fg", "y", nan_beyond_one, 0.5, 0, 0, 0.5, 1, 1, 5},
        {"g, p keeps 80 % of the distance to alpha_old", "g", "p", nan_beyond_one, 5.5, 0.5, 0, back, 0, 12, 1.3},
        {"f, y gives up after max_tries retries", "f", "y", always_nan, 1, 0, CG_NAN, shrunk(1, 50), 51, 0, 0},
        {"fg, n does not retry", "fg", "n", nan_beyond_one, 2, 0, CG_NAN, 2, 1, 1, 0},
        {"f, n lets an infinite cost through", "f", "n", infinite, 2, 0, 0, 2, 1, 0, 0},
        {"f, y repairs an infinite cost", "f", "y", infinite, 2, 0, CG_NAN, shrunk(2, 50), 51, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Record1D r(c.value, evaluate_slope);
        r.record.alpha = c.alpha;
        r.record.alpha_old = c.alpha_old;
        EXPECT_EQ(cg_evaluate(c.what, c.nan, &r.record), c.status);
        EXPECT_DOUBLE_EQ(r.record.alpha, c.final_alpha);
        EXPECT_EQ(r.xtemp[0], r.record.alpha);
        EXPECT_EQ(r.record.cost_evaluations, c.nf);
        EXPECT_EQ(r.record.gradient_evaluations, c.ng);
        EXPECT_EQ(r.record.expansion, c.expansion);
    }
}

TEST(Evaluate, StartPointGradientGoesIntoG) {
    Record1D r(nan_beyond_one, evaluate_slope);
    r.x[0] = 0.25;
    r.d[0] = 7;
    r.gtemp[0] = -3;
    r.record.alpha = 0;
    r.record.df = 42;
    ASSERT_EQ(cg_evaluate("fg", "n", &r.record), 0);
    EXPECT_EQ(r.xtemp[0], 0.25);
    EXPECT_EQ(r.record.f, 0.25);
    EXPECT_EQ(r.g[0], 1);
    EXPECT_EQ(r.gtemp[0], -3);
    EXPECT_EQ(r.record.df, 42);
}

}  // namespace

}  // namespace polycover::optimizer
