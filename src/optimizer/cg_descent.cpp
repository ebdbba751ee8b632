#include "optimizer/cg_descent.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace polycover::optimizer {

namespace {

// Status 12 or 13 when the record or the dimension cannot be run, else 0.
int refusal(INT n, const DescentParameters* parameters) {
    if (parameters->memory != 0 && parameters->memory <= 2) return CG_BAD_MEMORY;
    if (n < 1) return CG_UNSUPPORTED;
    const INT mem = std::min<INT>(parameters->memory, n);
    // memory 0 and a subspace smaller than n select the conjugate-gradient
    // directions, which are not provided; running them as limited-memory
    // BFGS would silently change the method the caller asked for.
    if (mem == 0 || (!parameters->limited_memory_bfgs && mem < n)) return CG_UNSUPPORTED;
    return 0;
}

// The locals of one minimisation, from the first evaluation to the exit.
class Descent {
public:
    Descent(DescentRecord& record, INT mem, double grad_tol)
        : record(record),
          parameters(*record.parameters),
          n(record.n),
          mem(mem),
          grad_tol(grad_tol),
          awolfe_factor(2 * parameters.sufficient_decrease - 1) {}

    // Minimises with the work memory laid out as xtemp, d, g, gtemp, steps, gradient_changes,
    // step_curvatures, tau.
    int run(double* work);
    void finish(int status, DescentStatistics* statistics);

private:
    static constexpr int kContinue = -1;
    void lay_out(double* work);
    int start();
    int iteration();
    int choose_first_trial();
    int quad_step(double t);
    void prepare_line_search();
    int line_search();
    void count_quadratic_steps();
    void next_direction();
    void restart();
    void lbfgs_direction();
    void track_progress();

    DescentRecord& record;
    const DescentParameters& parameters;
    const INT n;
    const INT mem;
    const double grad_tol;
    const double awolfe_factor;  // 2 sufficient_decrease - 1 of the approximate Wolfe conditions
    INT quadratic_steps_to_trust = 0;
    INT restart_period = 0;
    INT slow_limit = 0;                  // iterations allowed without improvement
    double* steps = nullptr;             // stored steps, one row of n per slot
    double* gradient_changes = nullptr;  // stored gradient changes
    double* step_curvatures = nullptr;   // s'y per slot
    double* tau = nullptr;               // first-loop coefficients of the two-loop recursion

    double f = 0;                 // cost at x
    double gnorm = DBL_MAX;       // max |g_i|
    double gnorm2 = 0;            // |g|^2
    double alpha = 0;             // step, kept from one iteration to the next
    double dphi0 = 0;             // g . d for the next line search
    double dphi = 0;              // slope at the accepted step
    double average_cost = 0;      // average cost ...
    double average_weight = 0;    // ... and its weight
    INT quadratic_steps = 0;      // consecutive steps on which a quadratic model fitted
    bool cost_quadratic = false;  // the cost is treated as quadratic from now on
    INT since_restart = 0;        // iterations since the last restart
    INT stored_pairs = 0;         // stored pairs in use
    INT newest_pair = -1;         // slot of the newest pair
    double scale = 1;             // initial inverse-Hessian scale s'y / y'y
    double fbest = DBL_MAX;       // best cost so far
    double gbest = DBL_MAX;       // best |g|^2 so far
    INT slow_iterations = 0;      // iterations without improvement of either
    INT iter = 0;
};

void Descent::lay_out(double* work) {
    record.xtemp = work;
    record.d = work + n;
    record.g = work + 2 * n;
    record.gtemp = work + 3 * n;
    steps = work + 4 * n;
    gradient_changes = steps + mem * n;
    step_curvatures = gradient_changes + mem * n;
    tau = step_curvatures + mem;
}

int Descent::start() {
    record.alpha = 0;
    const int status = cg_evaluate("fg", "n", &record);
    if (status) return status;
    f = record.f;
    record.f0 = f + f;
    record.small_cost = parameters.small_cost * std::fabs(f);
    const double xnorm = cg_inf(record.x, n);
    gnorm = cg_update_inf2(record.g, record.g, record.d, &gnorm2, n);

    record.tolerance = (parameters.stop_on_start_gradient && parameters.start_gradient_factor * gnorm > grad_tol)
                           ? parameters.start_gradient_factor * gnorm
                           : grad_tol;
    if (cg_tol(gnorm, &record)) return CG_CONVERGED;

    dphi0 = -gnorm2;
    alpha = parameters.first_step;
    if (alpha == 0) {
        if (xnorm != 0)
            alpha = parameters.start_step_factor * xnorm / gnorm;
        else if (f != 0)
            alpha = 2 * std::fabs(f) / gnorm2;
        else
            alpha = 1;
    }
    record.df0 = -2 * std::fabs(f) / alpha;
    return kContinue;
}

// Widens the step kept from the last iteration and lets interpolation
// improve it. Cubic steps stay allowed while the relative cost change of the
// last iteration is at least cubic_step_cutoff.
int Descent::choose_first_trial() {
    record.interpolated = 0;
    alpha *= parameters.step_widening;
    const double t = f != 0 ? std::fabs((f - record.f0) / f) : 1;
    record.use_cubic = (t < parameters.cubic_step_cutoff || !parameters.use_cubic) ? 0 : 1;
    if (parameters.quadratic_first_step) return quad_step(t);
    return 0;
}

// Chooses the first trial step of the line search by interpolation.
int Descent::quad_step(double t) {
    if (!((t > parameters.quadratic_step_cutoff && std::fabs(f) >= record.small_cost) || cost_quadratic)) return 0;
    if (cost_quadratic) {
        // Secant on the slope at quadratic_cost_trial * alpha.
        record.alpha = parameters.quadratic_cost_trial * alpha;
        const int status = cg_evaluate("g", "y", &record);
        if (status) return status;
        if (record.df > dphi0) {
            alpha = -dphi0 / ((record.df - dphi0) / record.alpha);
            record.interpolated = 1;
        } else if (stored_pairs >= n) {
            alpha = 1;
            record.interpolated = 1;
        } else {
            alpha = 2;
        }
        return 0;
    }
    // Minimiser of the parabola through f, dphi0 and the cost at a trial step.
    const double r = std::max(parameters.quadratic_trial_low, record.df0 / (dphi0 * parameters.step_widening));
    record.alpha = std::min(r, parameters.quadratic_trial_high) * alpha;
    const int status = cg_evaluate("f", "y", &record);
    if (status) return status;
    const double ftemp = record.f;
    const double denom = 2 * ((ftemp - f) / record.alpha - dphi0);
    if (denom > 0) {
        const double step = -dphi0 * record.alpha / denom;
        alpha = ftemp >= f ? std::max(step, parameters.quadratic_step_floor * record.alpha) : step;
        record.interpolated = 1;
    }
    return 0;
}

void Descent::prepare_line_search() {
    record.f0 = f;
    record.df0 = dphi0;
    average_weight = parameters.average_cost_decay * average_weight + 1;
    average_cost += (std::fabs(f) - average_cost) / average_weight;
    record.cost_bound = record.relative_cost_error ? f + record.cost_error * std::fabs(f) : f + record.cost_error;
    record.wolfe_hi = parameters.sufficient_decrease * dphi0;
    record.wolfe_lo = parameters.curvature * dphi0;
    record.awolfe_hi = awolfe_factor * dphi0;
    record.alpha = alpha;
}

// A failed standard Wolfe search is retried under the approximate
// conditions, unless the slope stayed negative, which they cannot change.
int Descent::line_search() {
    int status = cg_line(&record);
    if (status > 0 && !record.approximate_wolfe && status != CG_SLOPE_NEGATIVE) {
        record.approximate_wolfe = 1;
        status = cg_line(&record);
    }
    alpha = record.alpha;
    f = record.f;
    dphi = record.df;
    return status;
}

// Counts the steps on which a quadratic model of the cost fitted; after
// quadratic_steps_to_trust of them in a row the cost counts as quadratic.
void Descent::count_quadratic_steps() {
    const double t = alpha * (dphi + dphi0);
    const double fit_error = std::fabs(t) <= parameters.quadratic_fit_floor * std::min(average_cost, 1.0)
                                 ? 0
                                 : std::fabs(2 * (f - record.f0) / t - 1);
    quadratic_steps = fit_error <= parameters.quadratic_fit_tolerance ? quadratic_steps + 1 : 0;
    if (quadratic_steps == quadratic_steps_to_trust) cost_quadratic = true;
}

void Descent::next_direction() {
    if (since_restart == restart_period)
        restart();
    else
        lbfgs_direction();
}

void Descent::restart() {
    since_restart = 0;
    quadratic_steps = 0;
    newest_pair = -1;
    stored_pairs = 0;
    scale = 1;
    cg_copy(record.x, record.xtemp, n);
    gnorm2 = cg_update_2(record.g, record.gtemp, record.d, n);
    dphi0 = -gnorm2;
}

// Stores the new pair, moves to the trial point and forms d = -H g by the
// two-loop recursion, with gtemp as its work vector.
void Descent::lbfgs_direction() {
    double* const x = record.x;
    double* const g = record.g;
    double* const q = record.gtemp;
    newest_pair = (newest_pair + 1) % mem;
    cg_step(steps + newest_pair * n, record.xtemp, x, -1, n);
    cg_step(gradient_changes + newest_pair * n, q, g, -1, n);
    step_curvatures[newest_pair] = alpha * (dphi - dphi0);
    stored_pairs = std::min(stored_pairs + 1, mem);
    cg_copy(x, record.xtemp, n);
    gnorm2 = cg_update_2(g, q, nullptr, n);

    INT j = newest_pair;
    for (INT i = 0; i < stored_pairs; i++) {
        const double t = cg_dot(steps + j * n, q, n) / step_curvatures[j];
        tau[j] = t;
        cg_daxpy(q, gradient_changes + j * n, -t, n);
        j = j == 0 ? mem - 1 : j - 1;
    }
    const double yy = cg_dot(gradient_changes + newest_pair * n, gradient_changes + newest_pair * n, n);
    if (yy > 0) scale = step_curvatures[newest_pair] / yy;
    cg_scale(q, q, scale, n);
    for (INT i = 0; i < stored_pairs; i++) {
        j = j == mem - 1 ? 0 : j + 1;
        const double t = cg_dot(gradient_changes + j * n, q, n) / step_curvatures[j];
        cg_daxpy(q, steps + j * n, tau[j] - t, n);
    }
    cg_scale(record.d, q, -1, n);
    dphi0 = -cg_dot(g, q, n);
}

// Iteration improves on either the best cost or the best gradient so far,
// or it counts as slow.
void Descent::track_progress() {
    if (f < fbest || gnorm2 < gbest) {
        slow_iterations = 0;
        fbest = std::min(fbest, f);
        gbest = std::min(gbest, gnorm2);
    } else {
        slow_iterations++;
    }
}

// One iteration: a line search along d, then the next direction. Returns
// kContinue or the status the run ends with.
int Descent::iteration() {
    if (record.objective->stop_requested()) {
        iter--;  // counts the iterations done
        return CG_STOPPED;
    }
    if (iter > parameters.max_iterations) {
        iter = parameters.max_iterations;
        return CG_MAXIT;
    }
    int status = choose_first_trial();
    if (status) return status;
    prepare_line_search();
    status = line_search();
    if (status) return status;
    if (parameters.decrease_tolerance * std::fabs(f) >= -alpha * dphi0) return CG_FEPS;

    count_quadratic_steps();
    since_restart++;
    if (!record.approximate_wolfe && std::fabs(f - record.f0) < parameters.approximate_wolfe_switch * average_cost)
        record.approximate_wolfe = 1;

    gnorm = cg_inf(record.gtemp, n);
    if (cg_tol(gnorm, &record)) {
        cg_copy(record.x, record.xtemp, n);
        return CG_CONVERGED;
    }
    next_direction();
    track_progress();
    if (slow_iterations > slow_limit) return CG_NSLOW;
    if (parameters.stop_on_cost_rise && f > record.f0 + parameters.cost_rise_tolerance * average_cost)
        return CG_COST_ROSE;
    if (dphi0 > 0) return CG_NOT_DESCENT;
    return kContinue;
}

int Descent::run(double* work) {
    lay_out(work);
    // Not before the memory is there: a dimension refused for its size may
    // overflow these.
    quadratic_steps_to_trust = std::min<INT>(n, parameters.quadratic_steps_to_trust);
    restart_period = static_cast<INT>(static_cast<double>(n) * parameters.restart_factor);
    slow_limit = 2 * n + parameters.extra_slow_iterations;
    int status = start();
    if (status != kContinue) return status;
    for (iter = 1;; iter++) {
        status = iteration();
        if (status != kContinue) return status;
    }
}

void Descent::finish(int status, DescentStatistics* statistics) {
    if (status > 0 && status <= CG_NSLOW) {
        // The caller gets the point the run ended on.
        cg_copy(record.x, record.xtemp, n);
        cg_copy(record.g, record.gtemp, n);
        gnorm = cg_inf(record.g, n);
    }
    if (statistics) {
        statistics->cost_evaluations = record.cost_evaluations;
        statistics->gradient_evaluations = record.gradient_evaluations;
        statistics->iterations = iter;
        if (status <= CG_NSLOW || status == CG_STOPPED) {
            statistics->cost = f;
            statistics->gradient_norm = gnorm;
        }
    }
}

}  // namespace

INT cg_work_length(INT n, int memory) {
    const INT mem = std::min<INT>(memory, n);
    return 4 * n + 2 * mem * (n + 1);
}

int cg_descent(double* x, INT n, DescentStatistics* statistics, const DescentParameters* parameters, double grad_tol,
               Objective& objective, double* work) {
    DescentParameters defaults;
    if (!parameters) {
        cg_default(&defaults);
        parameters = &defaults;
    }

    DescentRecord record{};
    record.parameters = parameters;
    record.n = n;
    record.cost_error = parameters->cost_error;
    record.relative_cost_error = parameters->relative_cost_error;
    record.approximate_wolfe = parameters->approximate_wolfe;
    record.x = x;
    record.objective = &objective;

    int status = refusal(n, parameters);
    const INT mem = status ? 0 : std::min<INT>(parameters->memory, n);
    std::unique_ptr<double[]> owned;
    if (!status && !work) {
        // Sizes beyond the address space are refused before the request.
        const double doubles = 4.0 * n + 2.0 * mem * (n + 1.0);
        if (doubles <= static_cast<double>(PTRDIFF_MAX / sizeof(double)))
            owned.reset(new (std::nothrow) double[static_cast<std::size_t>(cg_work_length(n, parameters->memory))]);
        work = owned.get();
        if (!work) status = CG_NO_MEMORY;
    }
    Descent descent(record, mem, grad_tol);
    if (!status) status = descent.run(work);
    descent.finish(status, statistics);
    return status;
}

}  // namespace polycover::optimizer
