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
    cg_parameter Parm;
    double x[1] = {0};
    double xtemp[1] = {0};
    double d[1] = {1};
    double g[1] = {0};
    double gtemp[1] = {0};
    Objective1D objective;
    cg_com Com{};

    Record1D(double (*value)(double), double (*slope)(double)) : objective(value, slope) {
        cg_default(&Parm);
        Com.Parm = &Parm;
        Com.n = 1;
        Com.x = x;
        Com.xtemp = xtemp;
        Com.d = d;
        Com.g = g;
        Com.gtemp = gtemp;
        Com.objective = &objective;
    }
    Record1D(const Record1D&) = delete;
    Record1D& operator=(const Record1D&) = delete;
};

// The record as cg_descent sets it up before a line search along phi.
struct LineSearch : Record1D {
    LineSearch(const Phi& phi, double alpha, int AWolfe, int QuadOK, int UseCubic) : Record1D(phi.value, phi.slope) {
        Com.eps = Parm.eps;
        Com.PertRule = Parm.PertRule;
        Com.AWolfe = AWolfe;
        Com.QuadOK = QuadOK;
        Com.UseCubic = UseCubic;
        Com.f0 = phi.value(0);
        Com.df0 = phi.slope(0);
        g[0] = Com.df0;
        Com.fpert = Com.f0 + Com.eps * std::fabs(Com.f0);
        Com.wolfe_hi = Parm.delta * Com.df0;
        Com.wolfe_lo = Parm.sigma * Com.df0;
        Com.awolfe_hi = (2 * Parm.delta - 1) * Com.df0;
        Com.alpha = alpha;
    }
};

bool standard_wolfe(const Phi& phi, const cg_parameter& p, double alpha) {
    return phi.value(alpha) - phi.value(0) <= p.delta * alpha * phi.slope(0) &&
           phi.slope(alpha) >= p.sigma * phi.slope(0);
}

bool approximate_wolfe(const Phi& phi, const cg_parameter& p, double fpert, double alpha) {
    return phi.slope(alpha) >= p.sigma * phi.slope(0) && phi.slope(alpha) <= (2 * p.delta - 1) * phi.slope(0) &&
           phi.value(alpha) <= fpert;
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
            for (int AWolfe : {0, 1}) {
                for (int QuadOK : {0, 1}) {
                    for (int UseCubic : {0, 1}) {
                        SCOPED_TRACE(testing::Message() << phi.name << ", start step " << alpha << ", AWolfe " << AWolfe
                                                        << ", QuadOK " << QuadOK << ", UseCubic " << UseCubic);
                        LineSearch s(phi, alpha, AWolfe, QuadOK, UseCubic);
                        ASSERT_EQ(cg_line(&s.Com), 0);
                        const double a = s.Com.alpha;
                        EXPECT_GT(a, 0);
                        EXPECT_EQ(s.xtemp[0], a);
                        EXPECT_EQ(s.Com.f, phi.value(a));
                        EXPECT_EQ(s.Com.df, phi.slope(a));
                        EXPECT_EQ(s.gtemp[0], phi.slope(a));
                        if (AWolfe)
                            EXPECT_TRUE(standard_wolfe(phi, s.Parm, a) ||
                                        approximate_wolfe(phi, s.Parm, s.Com.fpert, a));
                        else
                            EXPECT_TRUE(standard_wolfe(phi, s.Parm, a));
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
    ASSERT_EQ(cg_line(&s.Com), 0);
    EXPECT_EQ(s.Com.alpha, 3);
    EXPECT_EQ(s.Com.nf, 1);
    EXPECT_EQ(s.Com.ng, 1);
}

TEST(LineSearch, WolfeFlagMarksAStandardSearchBeyondItsFirstTrial) {
    const Phi& quadratic = kPhis[0];
    LineSearch at_minimum(quadratic, 3, 0, 1, 1);
    cg_line(&at_minimum.Com);
    EXPECT_EQ(at_minimum.Com.Wolfe, 0);
    LineSearch short_step(quadratic, 1e-3, 0, 1, 1);
    cg_line(&short_step.Com);
    EXPECT_EQ(short_step.Com.Wolfe, 1);
    LineSearch approximate(quadratic, 1e-3, 1, 1, 1);
    cg_line(&approximate.Com);
    EXPECT_EQ(approximate.Com.Wolfe, 0);
}

TEST(LineSearch, CostErrorEnlargementsAccumulateAcrossSearches) {
    // Cost rises along d while the slope claims descent: every contraction
    // fails and enlarges the error once per call of cg_contract.
    static const Phi lying{"a + 1 with slope -1", [](double a) { return a + 1; }, [](double) { return -1.0; }};
    LineSearch s(lying, 1, 0, 1, 1);
    EXPECT_EQ(cg_line(&s.Com), CG_EPS_UPDATES);
    EXPECT_EQ(s.Com.neps, s.Parm.neps + 1);
    // A second search with the counter already past the limit gives up on
    // its first enlargement.
    s.Com.alpha = 1;
    s.Com.fpert = s.Com.f0 + s.Com.eps * std::fabs(s.Com.f0);
    EXPECT_EQ(cg_line(&s.Com), CG_EPS_UPDATES);
    EXPECT_EQ(s.Com.neps, s.Parm.neps + 2);
}

TEST(LineSearch, EvaluationFailureInsideAContractionEndsTheSearch) {
    // The cost rises to b = 1 while the slope claims descent, so the search
    // contracts inside (0, 1), where everything is undefined.
    static const Phi holed{"a + 1 with slope -1, undefined on (0, 1)",
                           [](double a) { return a > 0 && a < 1 ? std::nan("") : a + 1; },
                           [](double a) { return a > 0 && a < 1 ? std::nan("") : -1.0; }};
    for (int AWolfe : {0, 1}) {
        SCOPED_TRACE(AWolfe);
        LineSearch s(holed, 1, AWolfe, 1, 1);
        EXPECT_EQ(cg_line(&s.Com), CG_NAN);
        EXPECT_TRUE(std::isnan(s.Com.f));
        EXPECT_EQ(s.Com.neps, 0);
    }
}

// cg_evaluate: "n" takes results as they are, "y" shrinks the step by
// nan_decay, "p" moves it 80 % of the way back towards alphaold.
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
    double alphaold;
    int status;
    double final_alpha;
    INT nf;
    INT ng;
    double rho;  // expected record rho; 0: left as it was
};

// alpha after k reductions by nan_decay, in the order the retries apply them.
double shrunk(double alpha, int k) {
    for (int i = 0; i < k; i++) alpha *= 0.1;
    return alpha;
}

TEST(Evaluate, RepairModesRetryWithTheDocumentedSteps) {
    const double back = 0.5 + 5 * std::pow(0.8, 11);
    const std::vector<EvaluateCase> cases{
        {"f, y: 1000 -> 100 -> 10 -> 1", "f", "y", nan_beyond_one, 1000, 0, 0, shrunk(1000, 3), 4, 0, 0},
        {"g, y sets nan_rho after a retry", "g", "y", nan_beyond_one, 1000, 0, 0, shrunk(1000, 3), 0, 4, 1.3},
        {"fg, y without a retry sets rho", "fg", "y", nan_beyond_one, 0.5, 0, 0, 0.5, 1, 1, 5},
        {"g, p keeps 80 % of the distance to alphaold", "g", "p", nan_beyond_one, 5.5, 0.5, 0, back, 0, 12, 1.3},
        {"f, y gives up after ntries retries", "f", "y", always_nan, 1, 0, CG_NAN, shrunk(1, 50), 51, 0, 0},
        {"fg, n does not retry", "fg", "n", nan_beyond_one, 2, 0, CG_NAN, 2, 1, 1, 0},
        {"f, n lets an infinite cost through", "f", "n", infinite, 2, 0, 0, 2, 1, 0, 0},
        {"f, y repairs an infinite cost", "f", "y", infinite, 2, 0, CG_NAN, shrunk(2, 50), 51, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Record1D r(c.value, evaluate_slope);
        r.Com.alpha = c.alpha;
        r.Com.alphaold = c.alphaold;
        EXPECT_EQ(cg_evaluate(c.what, c.nan, &r.Com), c.status);
        EXPECT_DOUBLE_EQ(r.Com.alpha, c.final_alpha);
        EXPECT_EQ(r.xtemp[0], r.Com.alpha);
        EXPECT_EQ(r.Com.nf, c.nf);
        EXPECT_EQ(r.Com.ng, c.ng);
        EXPECT_EQ(r.Com.rho, c.rho);
    }
}

TEST(Evaluate, StartPointGradientGoesIntoG) {
    Record1D r(nan_beyond_one, evaluate_slope);
    r.x[0] = 0.25;
    r.d[0] = 7;
    r.gtemp[0] = -3;
    r.Com.alpha = 0;
    r.Com.df = 42;
    ASSERT_EQ(cg_evaluate("fg", "n", &r.Com), 0);
    EXPECT_EQ(r.xtemp[0], 0.25);
    EXPECT_EQ(r.Com.f, 0.25);
    EXPECT_EQ(r.g[0], 1);
    EXPECT_EQ(r.gtemp[0], -3);
    EXPECT_EQ(r.Com.df, 42);
}

}  // namespace

}  // namespace polycover::optimizer
