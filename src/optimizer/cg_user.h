#pragma once

// Unconstrained minimiser for smooth functions: limited-memory BFGS
// directions with a Wolfe line search that switches to approximate Wolfe
// conditions near the minimum. Everything a caller needs is declared here;
// the working record and the line search are in cg_descent.h.

#include "optimizer/objective.h"

namespace polycover::optimizer {

// Flags are 0 (off) or 1 (on); the member initialisers are the defaults.
struct DescentParameters {
    int limited_memory_bfgs = 1;  // with memory > 0: limited-memory BFGS direction
    int memory = 11;              // stored step/gradient-change pairs: 0 or at least 3, capped at n
    int approximate_wolfe = 0;    // start with the approximate Wolfe conditions
    // Switch to them once |f - f0| < approximate_wolfe_switch * average cost.
    double approximate_wolfe_switch = 0.001;
    double average_cost_decay = 0.7;   // decay factor of the average cost
    int extra_slow_iterations = 1000;  // stop after 2n + this many iterations without improvement
    // 1: |g|_inf <= max(start_gradient_factor * |g0|_inf, grad_tol);
    // 0: |g|_inf <= grad_tol * (1 + |f|).
    int stop_on_start_gradient = 1;
    double start_gradient_factor = 0;      // factor of the start gradient when stop_on_start_gradient is set
    int relative_cost_error = 1;           // 1: cost error cost_error * |f|; 0: cost error cost_error
    double cost_error = 1e-6;              // cost error accepted by the approximate Wolfe conditions
    double cost_error_growth = 10;         // growth of the cost error when contraction fails
    int quadratic_first_step = 1;          // choose the first trial step by quadratic interpolation
    double quadratic_step_cutoff = 1e-12;  // ... only when the last relative cost change exceeds this
    double quadratic_step_floor = 1e-10;   // lower bound of the quadratic step, as a fraction of its trial step
    int use_cubic = 1;                     // allow cubic interpolation in the line search
    double cubic_step_cutoff = 1e-12;      // no cubic steps after a relative cost change below this
    double small_cost = 1e-30;             // times |f(x0)|: below it no quadratic step, no relative cost error
    int stop_on_cost_rise = 0;             // stop when the cost rises by more than cost_rise_tolerance * average cost
    double cost_rise_tolerance = 1e-10;
    double first_step = 0;  // 0 chooses it from start_step_factor
    INT max_iterations = 1000;
    int max_tries = 50;                     // expansion steps of a line search, retries of a failed evaluation
    double expansion_cap = 200;             // a secant expansion step is at most this times the last step
    double secant_amplification = 1.05;     // amplification of the secant expansion step
    double expansion_growth = 2;            // growth of the expansion factor without a secant step
    int max_cost_error_updates = 5;         // how often one call may enlarge the cost error
    int max_contractions = 10;              // contraction steps of one cg_contract call
    int max_bracketing_iterations = 50;     // bracketing iterations of one line search
    double restart_factor = 6;              // restart every (INT)(n * restart_factor) iterations
    double decrease_tolerance = 0;          // stop when the predicted decrease is at most this times |f|
    double repaired_expansion = 1.3;        // expansion factor after a repaired evaluation
    double failed_step_decay = 0.1;         // step reduction when an evaluation fails
    double sufficient_decrease = 0.1;       // Wolfe sufficient decrease
    double curvature = 0.9;                 // Wolfe curvature
    double bracket_shrink = 0.66;           // required shrink of the bracket per cycle
    double expansion = 5;                   // expansion factor
    double start_step_factor = 0.01;        // first step start_step_factor * |x0|_inf / |g0|_inf
    double quadratic_trial_low = 0.1;       // quadratic step trial: at least this times the step
    double quadratic_trial_high = 10;       // ... and at most this times
    double quadratic_cost_trial = 1;        // trial factor once the cost is judged quadratic
    double step_widening = 2;               // factor of the previous step that starts an iteration
    double quadratic_fit_floor = 1e-12;     // skip the quadratic-fit test below this * min(average cost, 1)
    double quadratic_fit_tolerance = 1e-8;  // a step is "quadratic" when its fit error is at most this
    int quadratic_steps_to_trust = 6;       // quadratic steps in a row that make the cost count as quadratic
};

struct DescentStatistics {
    double cost;           // final cost (statuses 0 to 9 and CG_STOPPED)
    double gradient_norm;  // final max |g_i| (statuses 0 to 9 and CG_STOPPED)
    INT iterations;
    INT cost_evaluations;
    INT gradient_evaluations;
};

// Status returned by cg_descent.
enum DescentStatus : int {
    CG_CONVERGED = 0,          // max |g_i| within the tolerance
    CG_FEPS = 1,               // predicted cost decrease at most decrease_tolerance * |f|
    CG_MAXIT = 2,              // max_iterations iterations done
    CG_SLOPE_NEGATIVE = 3,     // line search slope negative through every expansion
    CG_NLINE = 4,              // max_bracketing_iterations without an acceptable step
    CG_NOT_DESCENT = 5,        // new direction is not a descent direction
    CG_EPS_UPDATES = 6,        // cost error enlarged more than max_cost_error_updates times
    CG_BRACKET_COLLAPSED = 7,  // the bracket cannot be halved any more
    CG_COST_ROSE = 8,          // stop_on_cost_rise: the cost rose
    CG_NSLOW = 9,              // 2n + extra_slow_iterations iterations without strict improvement
    CG_NO_MEMORY = 10,         // work memory could not be allocated
    CG_NAN = 11,               // an evaluation failed and could not be repaired
    CG_BAD_MEMORY = 12,        // memory is 1, 2 or negative
    CG_UNSUPPORTED = 13,       // n < 1, or the record selects a conjugate-gradient direction
    CG_STOPPED = 14,           // the objective asked to stop; x holds the last iterate
};

inline void cg_default(DescentParameters* parameters) { *parameters = DescentParameters{}; }

// Minimises objective from x and leaves the final point in x. statistics,
// parameters (defaults) and work (allocated here) may be null. A
// caller-supplied work holds at least cg_work_length(n, memory) doubles.
int cg_descent(double* x, INT n, DescentStatistics* statistics, const DescentParameters* parameters, double grad_tol,
               Objective& objective, double* work);

// Doubles of work memory for dimension n and the memory parameter (>= 3).
INT cg_work_length(INT n, int memory);

}  // namespace polycover::optimizer
