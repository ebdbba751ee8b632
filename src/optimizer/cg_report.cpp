/*
 * Turns the outcome of a run into a plain-text report on stdout. cg_printFinal prints the status
 * number, has print_cause explain it in words, then lists the gradient norm, the cost and the
 * counts. Status and final figures come from the report record, while evaluation counts, dimension
 * and parameters are read from the working record, so both must describe the same run.
 */
#include <cstdio>

#include "optimizer/cg_descent.h"

namespace polycover::optimizer {

namespace {

// These texts are shared between cases to keep the wording uniform; none ends in a newline, so the
// printf formats supply it.
constexpr const char* kPossibleCauses = "Possible causes of this error message:";
constexpr const char* kToleranceTooStrict = "   - your tolerance may be too strict: grad_tol = ";
constexpr const char* kLineSearchFails = "Line search fails";
constexpr const char* kGradientError = "   - your gradient routine has an error";
constexpr const char* kEpsilonTooSmall = "   - the parameter epsilon is too small";

// There is no default branch: a status outside the cases prints nothing, so a new one needs its
// own case here. Com must not be null, and its Parm is read for CG_MAXIT, CG_BAD_MEMORY and
// CG_UNSUPPORTED.
void print_cause(const cg_report_struct& r, const cg_com* Com) {
    const cg_parameter* Parm = Com->Parm;
    switch (r.status) {
    case CG_CONVERGED: std::printf("Convergence tolerance for gradient satisfied\n\n"); break;
    case CG_FEPS: std::printf("Terminating since change in function value <= feps*|f|\n\n"); break;
    case CG_MAXIT:
        std::printf("Number of iterations exceed specified limit\n");
        // Casting the counts to double makes the format independent of their integer type; whole
        // numbers stay exact up to 2^53.
        std::printf("Iterations: %10.0f maxit: %10.0f\n", (double)r.iter, (double)Parm->maxit);
        std::printf("%s\n", kPossibleCauses);
        std::printf("%s %e\n\n", kToleranceTooStrict, r.grad_tol);
        break;
    case CG_SLOPE_NEGATIVE:
        std::printf("Slope always negative in line search\n");
        std::printf("%s\n", kPossibleCauses);
        std::printf("   - your cost function has an error\n");
        std::printf("%s\n\n", kGradientError);
        break;
    case CG_NLINE:
        std::printf("Line search fails, too many iterations\n");
        std::printf("%s\n", kPossibleCauses);
        std::printf("%s %e\n\n", kToleranceTooStrict, r.grad_tol);
        break;
    case CG_NOT_DESCENT: std::printf("Search direction not a descent direction\n\n"); break;
    case CG_EPS_UPDATES:
        std::printf("%s due to excessive updating of eps\n", kLineSearchFails);
        std::printf("%s\n", kPossibleCauses);
        std::printf("%s %e\n", kToleranceTooStrict, r.grad_tol);
        std::printf("%s\n\n", kGradientError);
        break;
    case CG_BRACKET_COLLAPSED:
        std::printf("%s\n%s\n", kLineSearchFails, kPossibleCauses);
        std::printf("%s %e\n", kToleranceTooStrict, r.grad_tol);
        std::printf("%s\n%s\n\n", kGradientError, kEpsilonTooSmall);
        break;
    case CG_COST_ROSE:
        std::printf("Debugger is on, function value does not improve\n");
        // Sixteen decimals give 17 significant digits, enough to tell two different doubles apart
        // even when they differ in the last bit.
        std::printf("new value: %25.16e old value: %25.16e\n\n", r.f, Com->f0);
        break;
    case CG_NSLOW: std::printf("%li iterations without strict improvement in cost or gradient\n\n", r.nslow); break;
    case CG_NO_MEMORY:
        std::printf("Insufficient memory for specified problem dimension %e in cg_descent\n", (double)Com->n);
        break;
    case CG_NAN: std::printf("Function nan and could not be repaired\n\n"); break;
    case CG_BAD_MEMORY:
        std::printf("memory = %i is an invalid choice for parameter memory\n", Parm->memory);
        std::printf("memory should be either 0 or greater than 2\n\n");
        break;
    case CG_UNSUPPORTED:
        // One status covers two refusals, told apart by the dimension: n = 0 gets the first
        // message, n = 100 the one about memory and LBFGS.
        if (Com->n < 1) {
            std::printf("dimension n = %li is invalid, n must be positive\n\n", Com->n);
        } else {
            std::printf("memory = %i with LBFGS = %i selects a conjugate gradient direction, which is not provided\n",
                        Parm->memory, Parm->LBFGS);
            std::printf("use memory greater than 2 with LBFGS = 1, or memory >= n\n\n");
        }
        break;
    case CG_STOPPED: std::printf("Stopped on request of the objective\n\n"); break;
    }
}

}  // namespace

// PrintFinal is not consulted here, so the choice to print lies with the caller. The figures
// follow the cause whatever the status.
void cg_printFinal(const cg_report_struct& r, const cg_com* Com) {
    std::printf("\nTermination status: %i\n", r.status);
    print_cause(r, Com);
    std::printf("maximum norm for gradient: %13.6e\n", r.gnorm);
    std::printf("function value:            %13.6e\n\n", r.f);
    std::printf("iterations:              %10.0f\n", (double)r.iter);
    std::printf("function evaluations:    %10.0f\n", (double)Com->nf);
    std::printf("gradient evaluations:    %10.0f\n", (double)Com->ng);
    std::printf("===================================\n\n");
}

}  // namespace polycover::optimizer
