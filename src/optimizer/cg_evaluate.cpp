#include <cfloat>
#include <cmath>
#include <cstdio>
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
double value_and_gradient(cg_com* Com, double* gout) {
    Com->nf++;
    Com->ng++;
    Objective& objective = *Com->objective;
    if (objective.has_value_and_gradient()) return objective.value_and_gradient(gout, Com->xtemp, Com->n);
    objective.gradient(gout, Com->xtemp, Com->n);
    return objective.value(Com->xtemp, Com->n);
}

// Evaluates the requested quantities at x + alpha d; true when they are
// usable under the given failure test.
template <class Fails>
bool evaluate_at_alpha(std::string_view what, cg_com* Com, Fails fails) {
    cg_step(Com->xtemp, Com->x, Com->d, Com->alpha, Com->n);
    if (what == "f") {
        Com->nf++;
        Com->f = Com->objective->value(Com->xtemp, Com->n);
        return !fails(Com->f);
    }
    if (what == "g") {
        Com->ng++;
        Com->objective->gradient(Com->gtemp, Com->xtemp, Com->n);
    } else {
        Com->f = value_and_gradient(Com, Com->gtemp);
    }
    Com->df = cg_dot(Com->gtemp, Com->d, Com->n);
    return !fails(Com->df) && (what == "g" || !fails(Com->f));
}

}  // namespace

int cg_evaluate(const char* what, const char* nan, cg_com* Com) {
    const std::string_view mode(what);
    const std::string_view repair(nan);
    const cg_parameter* Parm = Com->Parm;

    if (repair == "n") {
        if (mode == "fg" && Com->alpha == 0) {
            // The start point: its gradient goes straight into g.
            cg_copy(Com->xtemp, Com->x, Com->n);
            Com->f = value_and_gradient(Com, Com->g);
            return fails_unrepaired(Com->f) ? CG_NAN : 0;
        }
        return evaluate_at_alpha(mode, Com, fails_unrepaired) ? 0 : CG_NAN;
    }

    bool good = evaluate_at_alpha(mode, Com, needs_repair);
    bool repaired = false;
    for (int i = 0; !good && i < Parm->ntries; i++) {
        if (repair == "p")
            Com->alpha = Com->alphaold + 0.8 * (Com->alpha - Com->alphaold);
        else
            Com->alpha *= Parm->nan_decay;
        good = evaluate_at_alpha(mode, Com, needs_repair);
        repaired = true;
    }
    if (!good) return CG_NAN;
    if (mode != "f") Com->rho = repaired ? Parm->nan_rho : Parm->rho;
    return 0;
}

int cg_Wolfe(double alpha, double f, double dphi, const cg_com* Com) {
    if (dphi >= Com->wolfe_lo) {
        if (f - Com->f0 <= alpha * Com->wolfe_hi) {
            if (Com->Parm->PrintLevel >= 2) std::printf("Wolfe conditions hold\n");
            return 1;
        }
        if (Com->AWolfe && f <= Com->fpert && dphi <= Com->awolfe_hi) {
            if (Com->Parm->PrintLevel >= 2) std::printf("Approximate Wolfe conditions hold\n");
            return 1;
        }
    }
    return 0;
}

int cg_tol(double gnorm, const cg_com* Com) {
    if (Com->Parm->StopRule) return gnorm <= Com->tol;
    return gnorm <= Com->tol * (1 + std::fabs(Com->f));
}

}  // namespace polycover::optimizer
