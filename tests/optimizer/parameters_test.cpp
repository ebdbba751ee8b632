/*
 * Pins down the parameter record and the text printed from it. Two tables tie a member's name to a
 * pointer to member and its default; the tests use them to check what cg_default writes and to
 * plant distinct values that must turn up in the output of cg_printParms. The later tests run
 * cg_descent on Rosenbrock's function and check the report or trace it prints. Printed text is
 * caught from stdout and compared whole, by line or by fragment, so a change of wording or spacing
 * can fail here.
 */
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "optimizer/cg_user.h"
#include "problems.h"

namespace polycover::optimizer {

namespace {

// A row for an int member. The pointer to member lets one loop read or write it in whichever
// record is at hand, as p.*d.member; name labels failures and finds the member's line in the
// listing.
struct IntDefault {
    const char* name;
    int cg_parameter::*member;
    int value;
};

// The same for double members, which need their own type because a pointer to an int member cannot
// refer to a double one.
struct DoubleDefault {
    const char* name;
    double cg_parameter::*member;
    double value;
};

// The defaults as documented; maxit, the one INT member, is 1000.
const std::vector<IntDefault> kIntDefaults{
    {"PrintFinal", &cg_parameter::PrintFinal, 0},
    {"PrintLevel", &cg_parameter::PrintLevel, 0},
    {"PrintParms", &cg_parameter::PrintParms, 0},
    {"LBFGS", &cg_parameter::LBFGS, 1},
    {"memory", &cg_parameter::memory, 11},
    {"SubCheck", &cg_parameter::SubCheck, 8},
    {"SubSkip", &cg_parameter::SubSkip, 4},
    {"AWolfe", &cg_parameter::AWolfe, 0},
    {"nslow", &cg_parameter::nslow, 1000},
    {"StopRule", &cg_parameter::StopRule, 1},
    {"PertRule", &cg_parameter::PertRule, 1},
    {"QuadStep", &cg_parameter::QuadStep, 1},
    {"UseCubic", &cg_parameter::UseCubic, 1},
    {"debug", &cg_parameter::debug, 0},
    {"ntries", &cg_parameter::ntries, 50},
    {"neps", &cg_parameter::neps, 5},
    {"nshrink", &cg_parameter::nshrink, 10},
    {"nline", &cg_parameter::nline, 50},
    {"AdaptiveBeta", &cg_parameter::AdaptiveBeta, 0},
    {"qrestart", &cg_parameter::qrestart, 6},
};

// Compared with ==, so a default that carries a rounding error would fail. A member added to the
// record needs a row here or in kIntDefaults, or the tests that loop over the tables pass it by.
const std::vector<DoubleDefault> kDoubleDefaults{
    {"eta0", &cg_parameter::eta0, 0.001},
    {"eta1", &cg_parameter::eta1, 0.9},
    {"eta2", &cg_parameter::eta2, 1e-10},
    {"AWolfeFac", &cg_parameter::AWolfeFac, 0.001},
    {"Qdecay", &cg_parameter::Qdecay, 0.7},
    {"StopFac", &cg_parameter::StopFac, 0},
    {"eps", &cg_parameter::eps, 1e-6},
    {"egrow", &cg_parameter::egrow, 10},
    {"QuadCutOff", &cg_parameter::QuadCutOff, 1e-12},
    {"QuadSafe", &cg_parameter::QuadSafe, 1e-10},
    {"CubicCutOff", &cg_parameter::CubicCutOff, 1e-12},
    {"SmallCost", &cg_parameter::SmallCost, 1e-30},
    {"debugtol", &cg_parameter::debugtol, 1e-10},
    {"step", &cg_parameter::step, 0},
    {"ExpandSafe", &cg_parameter::ExpandSafe, 200},
    {"SecantAmp", &cg_parameter::SecantAmp, 1.05},
    {"RhoGrow", &cg_parameter::RhoGrow, 2},
    {"restart_fac", &cg_parameter::restart_fac, 6},
    {"feps", &cg_parameter::feps, 0},
    {"nan_rho", &cg_parameter::nan_rho, 1.3},
    {"nan_decay", &cg_parameter::nan_decay, 0.1},
    {"delta", &cg_parameter::delta, 0.1},
    {"sigma", &cg_parameter::sigma, 0.9},
    {"gamma", &cg_parameter::gamma, 0.66},
    {"rho", &cg_parameter::rho, 5},
    {"psi0", &cg_parameter::psi0, 0.01},
    {"psi_lo", &cg_parameter::psi_lo, 0.1},
    {"psi_hi", &cg_parameter::psi_hi, 10},
    {"psi1", &cg_parameter::psi1, 1},
    {"psi2", &cg_parameter::psi2, 2},
    {"BetaLower", &cg_parameter::BetaLower, 0.4},
    {"theta", &cg_parameter::theta, 1},
    {"qeps", &cg_parameter::qeps, 1e-12},
    {"qrule", &cg_parameter::qrule, 1e-8},
};

TEST(Parameters, DefaultsMatchTheDocumentedTable) {
    cg_parameter p;
    // Filled with this byte, a 32-bit int reads 1515870810 and no double is 0, so even a default
    // of 0 that is not written shows.
    std::memset(&p, 0x5a, sizeof p);  // every member must be written
    cg_default(&p);
    for (const auto& d : kIntDefaults) EXPECT_EQ(p.*d.member, d.value) << d.name;
    EXPECT_EQ(p.maxit, 1000);
    for (const auto& d : kDoubleDefaults) EXPECT_EQ(p.*d.member, d.value) << d.name;
}

// Equal end points and equal counters, compared exactly, mean that both runs took the same path;
// reaching the same minimum within a tolerance would not show that.
TEST(Parameters, NullRecordRunsExactlyLikeTheDefaults) {
    std::vector<double> a = problems::rosenbrock_start(10);
    // Copied before the first run, as cg_descent leaves its result in the array that held the
    // start.
    std::vector<double> b = a;
    cg_stats sa{}, sb{};
    cg_parameter p;
    cg_default(&p);
    auto objective = make_objective(problems::rosenbrock_value, problems::rosenbrock_grad);
    cg_descent(a.data(), 10, &sa, nullptr, 1e-8, objective, nullptr);
    cg_descent(b.data(), 10, &sb, &p, 1e-8, objective, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(sa.nfunc, sb.nfunc);
    EXPECT_EQ(sa.ngrad, sb.ngrad);
    EXPECT_EQ(sa.iter, sb.iter);
}

// getline drops the newlines and keeps empty lines: "a\n\nb\n" gives a, an empty string and b, and
// the newline at the end adds no further entry. The fixed line indices in the tests count from 0
// on this basis.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Returns what cg_printParms writes to stdout. GoogleTest's captures do not nest, so one must be
// ended by GetCapturedStdout before the next starts.
std::string listing(const cg_parameter& p) {
    testing::internal::CaptureStdout();
    cg_printParms(&p);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(Parameters, ListingShowsEveryValueInItsLine) {
    cg_parameter p;
    cg_default(&p);
    const std::vector<std::string> lines = lines_of(listing(p));
    // Header and blank line, 44 value lines (index 2 to 45), the heading at 46 and nine logical
    // lines from 47 on. ASSERT ends the test on a mismatch, so the fixed indices below stay within
    // the vector.
    ASSERT_EQ(lines.size(), 2u + 44u + 1u + 9u);
    EXPECT_EQ(lines[0], "PARAMETERS:");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Wolfe line search parameter ..................... delta: 1.000000e-01");
    EXPECT_EQ(lines[15], "skip quadstep if |f| <= SmallCost*start cost  SmallCost: 1.000000e-30");
    EXPECT_EQ(lines[17], "terminate if no improvement over nslow iter ..... nslow: 1000");
    EXPECT_EQ(lines[31], "max iterations .................................. maxit: 1000");
    EXPECT_EQ(lines[40], "number of vectors stored in memory ............. memory: 11");
    EXPECT_EQ(lines[45], "print level (0 = none, 3 = maximum) ........ PrintLevel: 0");
    EXPECT_EQ(lines[46], "Logical parameters:");
}

// The whole listing of the defaults, as it has always been printed.
TEST(Parameters, ListingOfTheDefaultsIsUnchangedToTheByte) {
    cg_parameter p;
    cg_default(&p);
    // The nine lines at the end show the wording for the default flags;
    // LogicalLinesFollowTheirFlags tests the alternatives.
    const std::string expected =
        "PARAMETERS:\n"
        "\n"
        "Wolfe line search parameter ..................... delta: 1.000000e-01\n"
        "Wolfe line search parameter ..................... sigma: 9.000000e-01\n"
        "decay factor for bracketing interval ............ gamma: 6.600000e-01\n"
        "growth factor for bracket interval ................ rho: 5.000000e+00\n"
        "growth factor for bracket interval after nan .. nan_rho: 1.300000e+00\n"
        "decay factor for stepsize after nan ......... nan_decay: 1.000000e-01\n"
        "parameter in lower bound for beta ........... BetaLower: 4.000000e-01\n"
        "parameter describing cg_descent family .......... theta: 1.000000e+00\n"
        "perturbation parameter for function value ......... eps: 1.000000e-06\n"
        "factor by which eps grows if necessary .......... egrow: 1.000000e+01\n"
        "factor for computing average cost .............. Qdecay: 7.000000e-01\n"
        "relative change in cost to stop quadstep ... QuadCutOff: 1.000000e-12\n"
        "maximum factor quadstep reduces stepsize ..... QuadSafe: 1.000000e-10\n"
        "skip quadstep if |f| <= SmallCost*start cost  SmallCost: 1.000000e-30\n"
        "relative change in cost to stop cubic step  CubicCutOff: 1.000000e-12\n"
        "terminate if no improvement over nslow iter ..... nslow: 1000\n"
        "factor multiplying gradient in stop condition . StopFac: 0.000000e+00\n"
        "cost change factor, approx Wolfe transition . AWolfeFac: 1.000000e-03\n"
        "restart cg every restart_fac*n iterations . restart_fac: 6.000000e+00\n"
        "cost error in quadratic restart is qeps*cost ..... qeps: 1.000000e-12\n"
        "number of quadratic iterations before restart  qrestart: 6\n"
        "parameter used to decide if cost is quadratic ... qrule: 1.000000e-08\n"
        "stop when cost change <= feps*|f| ................ feps: 0.000000e+00\n"
        "starting guess parameter in first iteration ...... psi0: 1.000000e-02\n"
        "starting step in first iteration if nonzero ...... step: 0.000000e+00\n"
        "lower bound factor in quad step ................ psi_lo: 1.000000e-01\n"
        "upper bound factor in quad step ................ psi_hi: 1.000000e+01\n"
        "initial guess factor for quadratic functions ..... psi1: 1.000000e+00\n"
        "initial guess factor for general iteration ....... psi2: 2.000000e+00\n"
        "max iterations .................................. maxit: 1000\n"
        "max number of contracts in the line search .... nshrink: 10\n"
        "max expansions in line search .................. ntries: 50\n"
        "maximum growth of secant step in expansion . ExpandSafe: 2.000000e+02\n"
        "growth factor for secant step during expand . SecantAmp: 1.050000e+00\n"
        "growth factor for rho during expansion phase .. RhoGrow: 2.000000e+00\n"
        "distance threshhold for entering subspace ........ eta0: 1.000000e-03\n"
        "distance threshhold for leaving subspace ......... eta1: 9.000000e-01\n"
        "distance threshhold for invariant space .......... eta2: 1.000000e-10\n"
        "number of vectors stored in memory ............. memory: 11\n"
        "check subspace condition mem*SubCheck its .... SubCheck: 8\n"
        "skip subspace checking for mem*SubSkip its .... SubSkip: 4\n"
        "max number of times that eps is updated .......... neps: 5\n"
        "max number of iterations in line search ......... nline: 50\n"
        "print level (0 = none, 3 = maximum) ........ PrintLevel: 0\n"
        "Logical parameters:\n"
        "    Error estimate for function value is eps*Ck\n"
        "    Use quadratic interpolation step\n"
        "    Use cubic interpolation step when possible\n"
        "    Use fixed parameter theta in direction update\n"
        "    Do not print final cost and statistics\n"
        "    Do not print parameter structure\n"
        "    Wolfe line search ... switching to approximate Wolfe\n"
        "    Stopping condition uses initial grad tolerance\n"
        "    Do not check for decay of cost, debugger is off\n";
    EXPECT_EQ(listing(p), expected);
}

// Every value line shows the member it names: with a distinct value in each
// member, the value printed after each name is that member's.
TEST(Parameters, EveryValueLineShowsTheMemberItNames) {
    cg_parameter p;
    cg_default(&p);
    std::map<std::string, std::string> shown;
    // k runs on through both tables, so no two members share a value: the int members get 1001 to
    // 1020, the double members 21.25 to 54.25.
    int k = 1;
    for (const auto& d : kIntDefaults) {
        p.*d.member = 1000 + k;
        shown[d.name] = std::to_string(1000 + k++);
    }
    for (const auto& d : kDoubleDefaults) {
        p.*d.member = k++ + 0.25;
        char text[32];
        // The listing's own format, so 21.25 is expected as 2.125000e+01; the values stay distinct
        // in its seven digits.
        std::snprintf(text, sizeof text, "%e", p.*d.member);
        shown[d.name] = text;
    }
    // Needs more than 32 bits, so a value cut to a 32-bit int on the way to the output would show.
    p.maxit = 123456789012;
    shown["maxit"] = "123456789012";

    const std::vector<std::string> lines = lines_of(listing(p));
    ASSERT_GE(lines.size(), 46u);
    // These are the value lines. Eleven members have none, namely LBFGS, debugtol and the nine
    // flags behind the logical lines, so shown is not expected to be empty after the loop.
    for (std::size_t i = 2; i < 46; i++) {
        SCOPED_TRACE(lines[i]);
        const std::size_t colon = lines[i].find(": ");
        // The names are right-aligned: the colon stands at index 55 whatever the length of the
        // name.
        ASSERT_EQ(colon, 55u);
        // The name is the last word before the colon. For delta the last space is at index 49, so
        // the name starts at 50 and is 5 long.
        const std::size_t name_start = lines[i].rfind(' ', colon) + 1;
        const std::string name = lines[i].substr(name_start, colon - name_start);
        // Checked before the lookup because shown[name] would insert an empty string for an
        // unknown name. After the erase below it also catches a second line for the same member.
        ASSERT_EQ(shown.count(name), 1u);
        EXPECT_EQ(lines[i].substr(colon + 2), shown[name]);
        shown.erase(name);  // each member has one line
    }
}

struct FlagCase {
    const char* name;
    void (*set)(cg_parameter&);
    std::string before, after;  // the changed line with the defaults and after set
};

TEST(Parameters, LogicalLinesFollowTheirFlags) {
    const std::vector<FlagCase> cases{
        {"PertRule", [](cg_parameter& p) { p.PertRule = 0; }, "    Error estimate for function value is eps*Ck",
         "    Error estimate for function value is eps"},
        {"QuadStep", [](cg_parameter& p) { p.QuadStep = 0; }, "    Use quadratic interpolation step",
         "    No quadratic interpolation step"},
        {"UseCubic", [](cg_parameter& p) { p.UseCubic = 0; }, "    Use cubic interpolation step when possible",
         "    Avoid cubic interpolation steps"},
        {"AdaptiveBeta", [](cg_parameter& p) { p.AdaptiveBeta = 1; },
         "    Use fixed parameter theta in direction update", "    Adaptively adjust direction update parameter beta"},
        {"PrintFinal", [](cg_parameter& p) { p.PrintFinal = 1; }, "    Do not print final cost and statistics",
         "    Print final cost and statistics"},
        {"PrintParms", [](cg_parameter& p) { p.PrintParms = 1; }, "    Do not print parameter structure",
         "    Print the parameter structure"},
        {"AWolfe", [](cg_parameter& p) { p.AWolfe = 1; }, "    Wolfe line search ... switching to approximate Wolfe",
         "    Approximate Wolfe line search"},
        {"AWolfeFac 0", [](cg_parameter& p) { p.AWolfeFac = 0; },
         "    Wolfe line search ... switching to approximate Wolfe", "    Wolfe line search"},
        {"StopRule", [](cg_parameter& p) { p.StopRule = 0; }, "    Stopping condition uses initial grad tolerance",
         "    Stopping condition weighted by absolute cost"},
        {"debug", [](cg_parameter& p) { p.debug = 1; }, "    Do not check for decay of cost, debugger is off",
         "    Check for decay of cost, debugger is on"},
    };
    cg_parameter defaults;
    cg_default(&defaults);
    const std::vector<std::string> before = lines_of(listing(defaults));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the defaults again, so changes do not add up.
        cg_parameter changed = defaults;
        c.set(changed);
        const std::vector<std::string> after = lines_of(listing(changed));
        ASSERT_EQ(after.size(), before.size());
        // Only the logical section, below "Logical parameters:"; the value
        // lines of changed numbers differ as well.
        std::vector<std::size_t> differing;
        // 47 is 2 header lines + 44 value lines + 1 heading. Setting AWolfeFac to 0 also alters
        // its value line, at index 19, which this start leaves out.
        for (std::size_t i = 47; i < before.size(); i++)
            if (before[i] != after[i]) differing.push_back(i);
        // One flag may change one line only; AWolfe and AWolfeFac both act on the same line, with
        // different results.
        ASSERT_EQ(differing.size(), 1u);
        EXPECT_EQ(before[differing[0]], c.before);
        EXPECT_EQ(after[differing[0]], c.after);
    }
}

// Runs cg_descent and returns what it printed; status and figures come back through the pointers.
// p and x are taken by value, so the solver works on copies: the caller's start stays as it was
// and the end point is dropped.
std::string run_printing(cg_parameter p, std::vector<double> x, Objective& objective, int* status, cg_stats* stats) {
    testing::internal::CaptureStdout();
    *status = cg_descent(x.data(), static_cast<INT>(x.size()), stats, &p, 1e-8, objective, nullptr);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Builds the closing block of the report. The norm and f are passed apart from the record because
// a refused run prints other values for them. Counters are cast to double to suit %10.0f whatever
// their integer type; the text is about 230 characters, well inside the buffer.
std::string figures(const cg_stats& s, double gnorm, double f) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer,
                  "maximum norm for gradient: %13.6e\nfunction value:            %13.6e\n\n"
                  "iterations:              %10.0f\nfunction evaluations:    %10.0f\n"
                  "gradient evaluations:    %10.0f\n===================================\n\n",
                  gnorm, f, static_cast<double>(s.iter), static_cast<double>(s.nfunc), static_cast<double>(s.ngrad));
    return buffer;
}

// set changes the defaults to bring about one way of ending, status is the code expected, and
// cause is the text between the status line and the figures.
struct ReportCase {
    const char* name;
    void (*set)(cg_parameter&);
    int status;
    std::string cause;
};

TEST(FinalReport, StatusCauseAndFiguresAsDocumented) {
    const std::vector<ReportCase> cases{
        {"converged", [](cg_parameter&) {}, CG_CONVERGED, "Convergence tolerance for gradient satisfied\n\n"},
        {"iteration limit", [](cg_parameter& p) { p.maxit = 3; }, CG_MAXIT,
         "Number of iterations exceed specified limit\n"
         "Iterations:          3 maxit:          3\n"
         "Possible causes of this error message:\n"
         "   - your tolerance may be too strict: grad_tol =  1.000000e-08\n\n"},
        {"feps", [](cg_parameter& p) { p.feps = 1; }, CG_FEPS,
         "Terminating since change in function value <= feps*|f|\n\n"},
        {"invalid memory", [](cg_parameter& p) { p.memory = 2; }, CG_BAD_MEMORY,
         "memory = 2 is an invalid choice for parameter memory\nmemory should be either 0 or greater than 2\n\n"},
        {"conjugate gradients refused", [](cg_parameter& p) { p.memory = 0; }, CG_UNSUPPORTED,
         "memory = 0 with LBFGS = 1 selects a conjugate gradient direction, which is not provided\n"
         "use memory greater than 2 with LBFGS = 1, or memory >= n\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cg_parameter p;
        cg_default(&p);
        p.PrintFinal = 1;
        c.set(p);
        int status = -1;
        cg_stats stats{};
        auto objective = make_objective(problems::rosenbrock_value, problems::rosenbrock_grad);
        const std::string out = run_printing(p, problems::rosenbrock_start(2), objective, &status, &stats);
        ASSERT_EQ(status, c.status);
        // Relies on the numeric order of the status codes. Cases up to CG_NSLOW did minimise; for
        // those above it the report is expected to show the largest double as the norm and 0 as
        // the cost instead of the contents of stats.
        const bool ran = status <= CG_NSLOW;
        const std::string expected = "\nTermination status: " + std::to_string(c.status) + "\n" + c.cause +
                                     figures(stats, ran ? stats.gnorm : 1.7976931348623157e308, ran ? stats.f : 0);
        EXPECT_EQ(out, expected);
    }
}

TEST(FinalReport, PrintLevelTraceShowsIterationsLineSearchesAndWolfeChecks) {
    cg_parameter p;
    cg_default(&p);
    // PrintFinal stays 0, so the last check below shows that the print level alone brings out the
    // closing report.
    p.PrintLevel = 2;
    int status = -1;
    cg_stats stats{};
    auto objective = make_objective(problems::rosenbrock_value, problems::rosenbrock_grad);
    const std::string out = run_printing(p, problems::rosenbrock_start(2), objective, &status, &stats);
    ASSERT_EQ(status, CG_CONVERGED);
    // Rosenbrock's function at (-1.2, 1) is 100 (1 - 1.44)^2 + 2.2^2 = 19.36 + 4.84 = 24.2; its
    // gradient there is largest in the first component, -211.2 - 4.4 = -215.6.
    EXPECT_NE(out.find("iter:     0 f:  2.420000e+01 gnorm:  2.156000e+02 memk: 0\n"), std::string::npos);
    // The 17 equal signs and their newline fit only this heading: the approximate one ends in the
    // same words but is underlined with 29. Both are expected in one run, as the defaults begin
    // with the standard conditions and switch to the approximate ones later.
    EXPECT_NE(out.find("Wolfe line search\n=================\n"), std::string::npos);
    EXPECT_NE(out.find("Approximate Wolfe line search\n=============================\n"), std::string::npos);
    EXPECT_NE(out.find("Quad step"), std::string::npos);
    EXPECT_NE(out.find("Wolfe conditions hold\n"), std::string::npos);
    EXPECT_NE(out.find("\niter:     1 f = "), std::string::npos);
    EXPECT_NE(out.find("\nTermination status: 0\n"), std::string::npos);
}

}  // namespace

}  // namespace polycover::optimizer
