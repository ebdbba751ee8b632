#pragma once

// Internals of the minimiser: the working record shared by the iteration and
// the line search, the line search itself and the vector kernels.

#include "optimizer/cg_user.h"

namespace polycover::optimizer {

// Owned by one cg_descent call; the arrays point into its work memory, x to
// the caller's point, objective to the caller's objective.
struct DescentRecord {
    INT n;
    INT cost_evaluations;      // so far
    INT gradient_evaluations;  // so far
    int interpolated;          // the trial step came from an interpolation, so it is tested against Wolfe
    int use_cubic;             // cubic steps allowed in this iteration
    int cost_error_updates;    // cost-error enlargements so far
    int relative_cost_error;   // switched off once |f| is tiny
    double small_cost;         // small_cost * |f(x0)|
    double alpha;              // current trial step
    double f;                  // cost at the last evaluated point
    double df;                 // slope g(x + alpha d) . d at the last evaluated point
    double cost_bound;         // f0 plus the accepted cost error
    double cost_error;         // working cost error
    double tolerance;          // gradient tolerance
    double f0;                 // cost at the start of the line search
    double df0;                // slope at the start of the line search
    double wolfe_hi;           // sufficient_decrease * df0
    double wolfe_lo;           // curvature * df0
    double awolfe_hi;          // (2 sufficient_decrease - 1) * df0
    int approximate_wolfe;     // approximate Wolfe conditions in force
    int wolfe_extended;        // a standard Wolfe search went beyond its first trial
    double expansion;          // factor of the next expansion
    double alpha_old;          // previous trial step, target of the "p" repair
    double* x;
    double* xtemp;  // trial point x + alpha d
    double* d;
    double* g;
    double* gtemp;  // gradient at the trial point
    Objective* objective;
    const DescentParameters* parameters;
};

// Results of cg_contract besides 0 (acceptable step) and evaluation failures.
inline constexpr int CG_CONTRACT_FAILED = -1;   // cost error enlarged
inline constexpr int CG_CONTRACT_BRACKET = -2;  // non-negative slope found, bracket returned

// Line search along d from x, starting at record->alpha. Returns 0 (step in
// alpha, f, df, xtemp, gtemp), 3, 4, 6, 7 or 11.
int cg_line(DescentRecord* record);

// Shrinks [a, b] whose right end lies above cost_bound with negative slope.
// Returns 0, CG_CONTRACT_FAILED, CG_CONTRACT_BRACKET (writing the bracket
// back) or an evaluation status.
int cg_contract(double* a, double* fa, double* da, double* b, double* fb, double* db, DescentRecord* record);

// what: "f", "g" or "fg"; nan: "n" (no repair), "y" (shrink the step) or
// "p" (move back towards alpha_old). Returns 0 or CG_NAN.
int cg_evaluate(const char* what, const char* nan, DescentRecord* record);

int cg_wolfe(double alpha, double f, double dphi, const DescentRecord* record);
int cg_tol(double gnorm, const DescentRecord* record);

// Minimiser of the cubic through (a, fa, da) and (b, fb, db), a secant point
// when the cubic has none, or -1.
double cg_cubic(double a, double fa, double da, double b, double fb, double db);
// Zero of the line through the slopes (a, da) and (b, db), or -1.
double cg_secant(double a, double b, double da, double db);

// Vector kernels, unrolled by five.
double cg_dot(const double* x, const double* y, INT n);
double cg_inf(const double* x, INT n);
void cg_copy(double* y, const double* x, INT n);
void cg_scale(double* y, const double* x, double s, INT n);
void cg_daxpy(double* x, const double* d, double alpha, INT n);
void cg_step(double* xtemp, const double* x, const double* d, double alpha, INT n);
// Returns sum gnew_i^2; gold = gnew and d = -gnew for the arrays given.
double cg_update_2(double* gold, const double* gnew, double* d, INT n);
// gold = gnew, d = -gnew, *gnorm2 = sum gnew_i^2; returns max |gnew_i|.
double cg_update_inf2(double* gold, const double* gnew, double* d, double* gnorm2, INT n);

}  // namespace polycover::optimizer
