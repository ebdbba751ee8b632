#include <cfloat>
#include <cmath>
#include <string_view>

#include "optimizer/cg_descent.h"

namespace polycover::optimizer {

namespace {

// Without repair only NaN and the exact values +-DBL_MAX count as failures,
// so an infinite result is let through.
bool fails_unrepaired(double v) { return std::isnan(v) || v == DBL_MAX || v == -DBL_MAX; }

bool needs_repair(double v) { return std::isnan(v) || std::fabs(v) >= DBL_MAX; }

// Cost and gradient at xtemp, the gradient into gout; gradient first unless
// the objective evaluates both in one call.
double value_and_gradient(DescentRecord* record, double* gout) {
    record->cost_evaluations++;
    record->gradient_evaluations++;
    Objective& objective = *record->objective;
    if (objective.has_value_and_gradient()) return objective.value_and_gradient(gout, record->xtemp, record->n);
    objective.gradient(gout, record->xtemp, record->n);
    return objective.value(record->xtemp, record->n);
}

// Evaluates the requested quantities at x + alpha d; true when they are
// usable under the given failure test.
template <class Fails>
bool evaluate_at_alpha(std::string_view what, DescentRecord* record, Fails fails) {
    cg_step(record->xtemp, record->x, record->d, record->alpha, record->n);
    if (what == "f") {
        record->cost_evaluations++;
        record->f = record->objective->value(record->xtemp, record->n);
        return !fails(record->f);
    }
    if (what == "g") {
        record->gradient_evaluations++;
        record->objective->gradient(record->gtemp, record->xtemp, record->n);
    } else {
        record->f = value_and_gradient(record, record->gtemp);
    }
    record->df = cg_dot(record->gtemp, record->d, record->n);
    return !fails(record->df) && (what == "g" || !fails(record->f));
}

}  // namespace

int cg_evaluate(const char* what, const char* nan, DescentRecord* record) {
    const std::string_view mode(what);
    const std::string_view repair(nan);
    const DescentParameters* parameters = record->parameters;

    if (repair == "n") {
        if (mode == "fg" && record->alpha == 0) {
            // The start point: its gradient goes straight into g.
            cg_copy(record->xtemp, record->x, record->n);
            record->f = value_and_gradient(record, record->g);
            return fails_unrepaired(record->f) ? CG_NAN : 0;
        }
        return evaluate_at_alpha(mode, record, fails_unrepaired) ? 0 : CG_NAN;
    }

    bool good = evaluate_at_alpha(mode, record, needs_repair);
    bool repaired = false;
    for (int i = 0; !good && i < parameters->max_tries; i++) {
        if (repair == "p")
            record->alpha = record->alpha_old + 0.8 * (record->alpha - record->alpha_old);
        else
            record->alpha *= parameters->failed_step_decay;
        good = evaluate_at_alpha(mode, record, needs_repair);
        repaired = true;
    }
    if (!good) return CG_NAN;
    if (mode != "f") record->expansion = repaired ? parameters->repaired_expansion : parameters->expansion;
    return 0;
}

int cg_wolfe(double alpha, double f, double dphi, const DescentRecord* record) {
    if (dphi >= record->wolfe_lo) {
        if (f - record->f0 <= alpha * record->wolfe_hi) return 1;
        if (record->approximate_wolfe && f <= record->cost_bound && dphi <= record->awolfe_hi) return 1;
    }
    return 0;
}

int cg_tol(double gnorm, const DescentRecord* record) {
    if (record->parameters->stop_on_start_gradient) return gnorm <= record->tolerance;
    return gnorm <= record->tolerance * (1 + std::fabs(record->f));
}

}  // namespace polycover::optimizer
