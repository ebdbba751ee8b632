#pragma once

// Unconstrained minimiser for smooth functions: limited-memory BFGS
// directions with a Wolfe line search that switches to approximate Wolfe
// conditions near the minimum. Everything a caller needs is declared here;
// the working record and the line search are in cg_descent.h.

#include "optimizer/objective.h"

namespace polycover::optimizer {

// Flags are 0 (off) or 1 (on). The members marked "direction variants" steer
// the conjugate-gradient directions, which this optimiser does not provide
// (see CG_UNSUPPORTED); they stay in the record so that the listing of
// cg_printParms is complete.
struct cg_parameter_struct {
    int PrintFinal;      // print the final report
    int PrintLevel;      // 0 silent, 1 one line per iteration, 2 every trial step
    int PrintParms;      // list the parameters on entry
    int LBFGS;           // with memory > 0: limited-memory BFGS direction
    int memory;          // stored step/gradient-change pairs: 0 or at least 3, capped at n
    int SubCheck;        // direction variants
    int SubSkip;         // direction variants
    double eta0;         // direction variants
    double eta1;         // direction variants
    double eta2;         // direction variants
    int AWolfe;          // start with the approximate Wolfe conditions
    double AWolfeFac;    // switch to them once |f - f0| < AWolfeFac * Ck
    double Qdecay;       // decay factor of the average cost Ck
    int nslow;           // stop after 2n + nslow iterations without improvement
    int StopRule;        // 1: |g|_inf <= max(StopFac * |g0|_inf, grad_tol); 0: |g|_inf <= grad_tol * (1 + |f|)
    double StopFac;      // factor of the start gradient in StopRule 1
    int PertRule;        // 1: cost error eps * |f|; 0: cost error eps
    double eps;          // cost error accepted by the approximate Wolfe conditions
    double egrow;        // growth of eps when contraction fails
    int QuadStep;        // choose the first trial step by quadratic interpolation
    double QuadCutOff;   // ... only when the last relative cost change exceeds this
    double QuadSafe;     // lower bound of the quadratic step, as a fraction of its trial step
    int UseCubic;        // allow cubic interpolation in the line search
    double CubicCutOff;  // no cubic steps after a relative cost change below this
    double SmallCost;    // times |f(x0)|: below it no quadratic step, no relative cost error
    int debug;           // stop when the cost rises by more than debugtol * Ck
    double debugtol;
    double step;         // first step; 0 chooses it from psi0
    INT maxit;           // iteration limit
    int ntries;          // expansion steps of a line search, retries of a failed evaluation
    double ExpandSafe;   // a secant expansion step is at most ExpandSafe times the last step
    double SecantAmp;    // amplification of the secant expansion step
    double RhoGrow;      // growth of the expansion factor without a secant step
    int neps;            // how often one call may enlarge the cost error
    int nshrink;         // contraction steps of one cg_contract call
    int nline;           // bracketing iterations of one line search
    double restart_fac;  // restart every (INT)(n * restart_fac) iterations
    double feps;         // stop when the predicted decrease is at most feps * |f|
    double nan_rho;      // expansion factor after a repaired evaluation
    double nan_decay;    // step reduction when an evaluation fails
    double delta;        // Wolfe sufficient decrease
    double sigma;        // Wolfe curvature
    double gamma;        // required shrink of the bracket per cycle
    double rho;          // expansion factor
    double psi0;         // first step psi0 * |x0|_inf / |g0|_inf
    double psi_lo;       // quadratic step trial: at least psi_lo times the step
    double psi_hi;       // ... and at most psi_hi times
    double psi1;         // trial factor once the cost is judged quadratic
    double psi2;         // factor of the previous step that starts an iteration
    int AdaptiveBeta;    // direction variants
    double BetaLower;    // direction variants
    double theta;        // direction variants
    double qeps;         // skip the quadratic-fit test below qeps * min(Ck, 1)
    double qrule;        // a step is "quadratic" when its fit error is at most this
    int qrestart;        // quadratic steps in a row that make the cost count as quadratic
};
using cg_parameter = cg_parameter_struct;

struct cg_stats_struct {
    double f;      // final cost (statuses 0 to 9 and CG_STOPPED)
    double gnorm;  // final max |g_i| (statuses 0 to 9 and CG_STOPPED)
    INT iter;      // iterations performed
    INT IterSub;   // always 0: no subspace iterations
    INT NumSub;    // always 0
    INT nfunc;     // cost evaluations
    INT ngrad;     // gradient evaluations
};
using cg_stats = cg_stats_struct;

// Status returned by cg_descent.
enum cg_status : int {
    CG_CONVERGED = 0,          // max |g_i| within the tolerance
    CG_FEPS = 1,               // predicted cost decrease at most feps * |f|
    CG_MAXIT = 2,              // maxit iterations done
    CG_SLOPE_NEGATIVE = 3,     // line search slope negative through every expansion
    CG_NLINE = 4,              // nline bracketing iterations without an acceptable step
    CG_NOT_DESCENT = 5,        // new direction is not a descent direction
    CG_EPS_UPDATES = 6,        // cost error enlarged more than neps times
    CG_BRACKET_COLLAPSED = 7,  // the bracket cannot be halved any more
    CG_COST_ROSE = 8,          // debug: the cost rose
    CG_NSLOW = 9,              // 2n + nslow iterations without strict improvement
    CG_NO_MEMORY = 10,         // work memory could not be allocated
    CG_NAN = 11,               // an evaluation failed and could not be repaired
    CG_BAD_MEMORY = 12,        // memory is 1, 2 or negative
    CG_UNSUPPORTED = 13,       // n < 1, or the record selects a conjugate-gradient direction
    CG_STOPPED = 14,           // the objective asked to stop; x holds the last iterate
};

void cg_default(cg_parameter* Parm);
void cg_printParms(const cg_parameter* Parm);

// Minimises objective from x and leaves the final point in x. Stat, UParm
// (defaults) and Work (allocated here) may be null. A caller-supplied Work
// holds at least cg_work_length(n, memory) doubles.
int cg_descent(double* x, INT n, cg_stats* Stat, const cg_parameter* UParm, double grad_tol, Objective& objective,
               double* Work);

// Doubles of work memory for dimension n and the memory parameter (>= 3).
INT cg_work_length(INT n, int memory);

}  // namespace polycover::optimizer
