#pragma once

// Internals of the minimiser: the working record shared by the iteration and
// the line search, the line search itself and the vector kernels.

#include "optimizer/cg_user.h"

namespace polycover::optimizer {

// Owned by one cg_descent call; the arrays point into its work memory, x to
// the caller's point, objective to the caller's objective.
struct cg_com_struct {
    INT n;
    INT nf;            // cost evaluations so far
    INT ng;            // gradient evaluations so far
    int QuadOK;        // the trial step came from an interpolation, so it is tested against Wolfe
    int UseCubic;      // cubic steps allowed in this iteration
    int neps;          // cost-error enlargements so far
    int PertRule;      // switched off once |f| is tiny
    double SmallCost;  // SmallCost * |f(x0)|
    double alpha;      // current trial step
    double f;          // cost at the last evaluated point
    double df;         // slope g(x + alpha d) . d at the last evaluated point
    double fpert;      // f0 plus the accepted cost error
    double eps;        // working cost-error parameter
    double tol;        // gradient tolerance
    double f0;         // cost at the start of the line search
    double df0;        // slope at the start of the line search
    double wolfe_hi;   // delta * df0
    double wolfe_lo;   // sigma * df0
    double awolfe_hi;  // (2 delta - 1) * df0
    int AWolfe;        // approximate Wolfe conditions in force
    int Wolfe;         // a standard Wolfe search went beyond its first trial
    double rho;        // factor of the next expansion
    double alphaold;   // previous trial step, target of the "p" repair
    double* x;
    double* xtemp;  // trial point x + alpha d
    double* d;
    double* g;
    double* gtemp;  // gradient at the trial point
    Objective* objective;
    const cg_parameter* Parm;
};
using cg_com = cg_com_struct;

// Results of cg_contract besides 0 (acceptable step) and evaluation failures.
inline constexpr int CG_CONTRACT_FAILED = -1;   // cost error enlarged
inline constexpr int CG_CONTRACT_BRACKET = -2;  // non-negative slope found, bracket returned

// Line search along d from x, starting at Com->alpha. Returns 0 (step in
// alpha, f, df, xtemp, gtemp), 3, 4, 6, 7 or 11.
int cg_line(cg_com* Com);

// Shrinks [a, b] whose right end lies above fpert with negative slope.
// Returns 0, CG_CONTRACT_FAILED, CG_CONTRACT_BRACKET (writing the bracket
// back) or an evaluation status.
int cg_contract(double* A, double* fA, double* dA, double* B, double* fB, double* dB, cg_com* Com);

// what: "f", "g" or "fg"; nan: "n" (no repair), "y" (shrink the step) or
// "p" (move back towards alphaold). Returns 0 or CG_NAN.
int cg_evaluate(const char* what, const char* nan, cg_com* Com);

int cg_Wolfe(double alpha, double f, double dphi, const cg_com* Com);
int cg_tol(double gnorm, const cg_com* Com);

// Minimiser of the cubic through (a, fa, da) and (b, fb, db), a secant point
// when the cubic has none, or -1.
double cg_cubic(double a, double fa, double da, double b, double fb, double db);
// Zero of the line through the slopes (a, da) and (b, db), or -1.
double cg_secant(double a, double b, double da, double db);

// Final report (PrintFinal or PrintLevel >= 1).
struct cg_report_struct {
    int status;
    double f;
    double gnorm;
    INT iter;
    INT nslow;
    double grad_tol;
};
void cg_printFinal(const cg_report_struct& Report, const cg_com* Com);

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
