#include <algorithm>
#include <cmath>
#include <cstdio>

#include "optimizer/cg_descent.h"

namespace polycover::optimizer {

namespace {

// Under the standard Wolfe conditions the search works on
// phi(alpha) - alpha * wolfe_hi, whose minimisers satisfy sufficient decrease;
// under the approximate ones on phi itself.
double working_value(double alpha, double f, const cg_com* Com) { return Com->AWolfe ? f : f - alpha * Com->wolfe_hi; }

double working_slope(double df, const cg_com* Com) { return Com->AWolfe ? df : df - Com->wolfe_hi; }

// NaN steps from degenerate interpolations fail this test too.
bool inside(double alpha, double a, double b) { return alpha > a && alpha < b; }

const char* ok_mark(const cg_com* Com) { return Com->QuadOK ? "OK" : ""; }

void print_step(const char* kind, double a, double b, double fa, double fb, bool qb, double da, double db,
                const cg_com* Com) {
    if (qb)
        std::printf("%9s %2s a: %13.6e b: %13.6e fa: %13.6e fb: %13.6e da: %13.6e db: %13.6e\n", kind, ok_mark(Com), a,
                    b, fa, fb, da, db);
    else
        std::printf("%9s %2s a: %13.6e b: %13.6e fa: %13.6e fb:  x.xxxxxxxxxx da: %13.6e db: %13.6e\n", kind,
                    ok_mark(Com), a, b, fa, da, db);
}

// The bracket cg_contract shrinks, with the end it replaced last.
struct Contraction {
    double a, fa, da;
    double b, fb, db;
    double old, fold, dold;  // the replaced end (see replace_end), used by the second step of each cycle
    int toggle = 0;          // step within the cycle: cubic, cubic through old, bisection
    double width = 0;        // gamma times the width at the cycle start
};

// Trial step iter of a contraction. A cycle is the cubic through both ends,
// the cubic through the left and the previous end, and a bisection; the
// bisection gives way to a new cycle once the bracket is already within
// gamma times its width at the cycle start.
double contraction_step(Contraction& c, int iter, cg_com* Com) {
    double alpha;
    if (c.toggle == 0 || (c.toggle == 2 && c.width >= c.b - c.a)) {
        alpha = cg_cubic(c.a, c.fa, c.da, c.b, c.fb, c.db);
        c.toggle = 0;
        c.width = Com->Parm->gamma * (c.b - c.a);
        if (iter) Com->QuadOK = 1;
    } else if (c.toggle == 1) {
        Com->QuadOK = 1;
        alpha =
            c.a > c.old ? cg_cubic(c.a, c.fa, c.da, c.old, c.fold, c.dold) : cg_cubic(c.a, c.fa, c.da, c.b, c.fb, c.db);
    } else {
        alpha = (c.a + c.b) / 2;
        Com->QuadOK = 0;
    }
    if (!inside(alpha, c.a, c.b)) {
        alpha = (c.a + c.b) / 2;
        Com->QuadOK = 0;
    }
    c.toggle = c.toggle == 2 ? 0 : c.toggle + 1;
    return alpha;
}

// A trial point with negative working slope replaces the left end while its
// cost stays within fpert, else the right end. A replaced left end is
// remembered whole; of a replaced right end only its position, so fold and
// dold keep the values of the last left end.
void replace_end(Contraction& c, double alpha, double f, double df, const cg_com* Com) {
    if (f <= Com->fpert) {
        c.old = c.a;
        c.fold = c.fa;
        c.dold = c.da;
        c.a = alpha;
        c.fa = f;
        c.da = df;
    } else {
        c.old = c.b;
        c.b = alpha;
        c.fb = f;
        c.db = df;
    }
}

// Contraction keeps failing: the cost error is too small for the rounding in
// the cost, so enlarge it from f1, the working value at the right end the
// contraction started from; fb is the right end's working value now.
void enlarge_cost_error(double f1, double fb, cg_com* Com) {
    const cg_parameter* Parm = Com->Parm;
    if (std::fabs(fb) <= Com->SmallCost) Com->PertRule = 0;
    const double t = Com->f0;
    if (Com->PertRule) {
        if (t != 0) {
            Com->eps = Parm->egrow * (f1 - t) / std::fabs(t);
            Com->fpert = t + std::fabs(t) * Com->eps;
        } else {
            Com->fpert = 2 * f1;
        }
    } else {
        Com->eps = Parm->egrow * (f1 - t);
        Com->fpert = t + Com->eps;
    }
    if (Parm->PrintLevel >= 1) std::printf("--increase eps: %e fpert: %e\n", Com->eps, Com->fpert);
    Com->neps++;
}

// The end points of the bracket with their working values and slopes.
struct Bracket {
    double a, fa, da;
    double b, fb, db;
    bool qb;  // fb is known
};

// Expansion step from the end a1 = a, given the two previous slopes; returns
// the next trial step (before the lower bound bmin is applied) or, when no
// secant step is taken, b unchanged with rho grown.
double expansion_step(int ngrow, double b, double a1, double a2, double d0, double d1, double d2, double* rho,
                      const cg_parameter* Parm) {
    if ((ngrow == 2 || ngrow == 3 || ngrow == 6) && d1 > d2) {
        if (ngrow == 2 || (d1 - d2) / (a1 - a2) >= (d2 - d0) / a2)
            b = a1 - (a1 - a2) * d1 / (d1 - d2);
        else
            b = a1 - Parm->SecantAmp * (a1 - a2) * d1 / (d1 - d2);
        return std::min(b, Parm->ExpandSafe * a1);
    }
    *rho *= Parm->RhoGrow;
    return b;
}

// Trial step of the bracketing phase; sets QuadOK and names the kind of step.
struct Trial {
    double alpha;
    const char* kind;
};

struct CycleStart {
    double a0, b0, fa0, fb0, da0, db0;
    bool qb0;
};

Trial interpolation_step(const Bracket& s, const CycleStart& c, cg_com* Com) {
    if (Com->UseCubic) {
        double alpha;
        if (Com->alpha == s.a)
            alpha = cg_cubic(c.a0, c.fa0, c.da0, s.a, s.fa, s.da);
        else if (c.qb0)
            alpha = cg_cubic(s.b, s.fb, s.db, c.b0, c.fb0, c.db0);
        else
            alpha = -1;
        if (!inside(alpha, s.a, s.b)) alpha = s.qb ? cg_cubic(s.a, s.fa, s.da, s.b, s.fb, s.db) : -1;
        if (alpha < 0) return {cg_secant(s.a, s.b, s.da, s.db), "secant   "};
        return {alpha, "cubic    "};
    }
    double alpha;
    if (Com->alpha == s.a && s.da > c.da0)
        alpha = s.a - (s.a - c.a0) * (s.da / (s.da - c.da0));
    else if (s.db < c.db0)
        alpha = s.b - (s.b - c.b0) * (s.db / (s.db - c.db0));
    else
        alpha = cg_secant(s.a, s.b, s.da, s.db);
    if (!inside(alpha, s.a, s.b)) alpha = cg_secant(s.a, s.b, s.da, s.db);
    return {alpha, "secant   "};
}

Trial cycle_start_step(const Bracket& s, const cg_com* Com) {
    if (Com->UseCubic && s.qb) {
        const double alpha = cg_cubic(s.a, s.fa, s.da, s.b, s.fb, s.db);
        if (alpha >= 0) return {alpha, "cubic    "};
    }
    return {cg_secant(s.a, s.b, s.da, s.db), "secant   "};
}

// Expands the step until the working slope is non-negative. Returns 0 with
// an acceptable step, CG_CONTRACT_BRACKET with a bracket for the bracketing
// phase, or a failure status.
int expand(Bracket& s, double d0, cg_com* Com) {
    const cg_parameter* Parm = Com->Parm;
    double rho = Com->rho;
    int ngrow = 1;
    double a1 = 0, d1 = d0, a2 = 0, d2 = d0;
    while (s.db < 0) {
        if (!s.qb) {
            const int status = cg_evaluate("f", "n", Com);
            if (status) return status;
            s.fb = working_value(s.b, Com->f, Com);
            s.qb = true;
        }
        if (s.fb > Com->fpert) {
            const int status = cg_contract(&s.a, &s.fa, &s.da, &s.b, &s.fb, &s.db, Com);
            if (status != CG_CONTRACT_FAILED) return status;
            if (Com->neps > Parm->neps) return CG_EPS_UPDATES;
        }
        if (++ngrow > Parm->ntries) return CG_SLOPE_NEGATIVE;

        s.a = s.b;
        s.fa = s.fb;
        s.da = s.db;
        d2 = d1;
        d1 = s.da;
        a2 = a1;
        a1 = s.a;
        const double bmin = rho * s.b;
        const double b = expansion_step(ngrow, s.b, a1, a2, d0, d1, d2, &rho, Parm);

        Com->alphaold = Com->alpha;
        Com->alpha = std::max(bmin, b);
        const int status = cg_evaluate("g", "p", Com);
        if (status) return status;
        s.b = Com->alpha;
        s.qb = false;
        s.db = working_slope(Com->df, Com);
        if (Parm->PrintLevel >= 2) print_step("expand   ", s.a, s.b, s.fa, s.fb, s.qb, s.da, s.db, Com);
    }
    return CG_CONTRACT_BRACKET;
}

// Shrinks the bracket by cubic, secant and bisection steps until a trial
// step satisfies the Wolfe conditions.
int bracket(Bracket& s, cg_com* Com) {
    const cg_parameter* Parm = Com->Parm;
    int toggle = 0;
    double width = s.b - s.a;
    CycleStart c{0, 0, 0, 0, 0, 0, false};
    for (int iter = 0; iter < Parm->nline; iter++) {
        Trial trial;
        if (toggle == 0 || (toggle == 2 && width >= s.b - s.a)) {
            Com->QuadOK = 1;
            trial = cycle_start_step(s, Com);
            width = Parm->gamma * (s.b - s.a);
        } else if (toggle == 1) {
            Com->QuadOK = 1;
            trial = interpolation_step(s, c, Com);
        } else {
            trial = {(s.a + s.b) / 2, "bisection"};
            Com->QuadOK = 0;
        }
        if (!inside(trial.alpha, s.a, s.b)) {
            trial = {(s.a + s.b) / 2, "bisection"};
            if (trial.alpha == s.a || trial.alpha == s.b) return CG_BRACKET_COLLAPSED;
            Com->QuadOK = 0;
        }
        if (toggle == 0) c = {s.a, s.b, s.fa, s.qb ? s.fb : 0, s.da, s.db, s.qb};
        toggle = toggle == 2 ? 0 : toggle + 1;

        const double alpha = trial.alpha;
        Com->alpha = alpha;
        int status = cg_evaluate("fg", "n", Com);
        if (status) return status;
        if (Com->QuadOK && cg_Wolfe(alpha, Com->f, Com->df, Com)) {
            if (Parm->PrintLevel >= 2)
                std::printf("             a: %13.6e f: %13.6e df: %13.6e %1s\n", alpha, Com->f, Com->df, ok_mark(Com));
            return 0;
        }
        const double f = working_value(alpha, Com->f, Com);
        const double df = working_slope(Com->df, Com);
        if (df >= 0) {
            s.b = alpha;
            s.fb = f;
            s.db = df;
            s.qb = true;
        } else if (f <= Com->fpert) {
            s.a = alpha;
            s.fa = f;
            s.da = df;
        } else {
            const Bracket before = s;
            s.b = alpha;
            s.fb = f;
            s.db = df;
            status = cg_contract(&s.a, &s.fa, &s.da, &s.b, &s.fb, &s.db, Com);
            if (status == 0) return 0;
            if (status == CG_CONTRACT_FAILED) {
                if (Com->neps > Parm->neps) return CG_EPS_UPDATES;
                // Under the enlarged error the rejected point becomes the left end.
                s.a = s.b;
                s.fa = s.fb;
                s.da = s.db;
                s.b = before.b;
                s.fb = before.fb;
                s.db = before.db;
                s.qb = before.qb;
            } else if (status == CG_CONTRACT_BRACKET) {
                s.qb = true;
            } else {
                return status;
            }
        }
        if (Parm->PrintLevel >= 2) print_step(trial.kind, s.a, s.b, s.fa, s.fb, s.qb, s.da, s.db, Com);
    }
    return CG_NLINE;
}

}  // namespace

int cg_line(cg_com* Com) {
    const cg_parameter* Parm = Com->Parm;
    if (Parm->PrintLevel >= 1) {
        if (Com->AWolfe)
            std::printf("Approximate Wolfe line search\n=============================\n");
        else
            std::printf("Wolfe line search\n=================\n");
    }

    const bool qb = Com->QuadOK != 0;
    int status = cg_evaluate(qb ? "fg" : "g", "y", Com);
    if (status) return status;

    const double d0 = working_slope(Com->df0, Com);
    Bracket s{0, Com->f0, d0, Com->alpha, 0, working_slope(Com->df, Com), qb};
    if (qb) s.fb = working_value(s.b, Com->f, Com);
    if (Parm->PrintLevel >= 1) print_step("start    ", s.a, s.b, s.fa, s.fb, s.qb, s.da, s.db, Com);

    if (Com->QuadOK && Com->f <= Com->f0 && cg_Wolfe(s.b, Com->f, Com->df, Com)) return 0;
    if (!Com->AWolfe) Com->Wolfe = 1;

    status = expand(s, d0, Com);
    if (status != CG_CONTRACT_BRACKET) return status;
    return bracket(s, Com);
}

int cg_contract(double* A, double* fA, double* dA, double* B, double* fB, double* dB, cg_com* Com) {
    const cg_parameter* Parm = Com->Parm;
    Contraction c{*A, *fA, *dA, *B, *fB, *dB, *A, *fA, *dA};
    const double f1 = c.fb;

    for (int iter = 0; iter < Parm->nshrink; iter++) {
        const double alpha = contraction_step(c, iter, Com);
        Com->alpha = alpha;
        const int status = cg_evaluate("fg", "n", Com);
        if (status) return status;
        if (Com->QuadOK && cg_Wolfe(alpha, Com->f, Com->df, Com)) return 0;

        const double f = working_value(alpha, Com->f, Com);
        const double df = working_slope(Com->df, Com);
        if (df >= 0) {
            *A = c.a;
            *fA = c.fa;
            *dA = c.da;
            *B = alpha;
            *fB = f;
            *dB = df;
            return CG_CONTRACT_BRACKET;
        }
        replace_end(c, alpha, f, df, Com);
        if (Parm->PrintLevel >= 2)
            std::printf("contract  %2s a: %13.6e b: %13.6e fa: %13.6e fb: %13.6e da: %13.6e db: %13.6e\n", ok_mark(Com),
                        c.a, c.b, c.fa, c.fb, c.da, c.db);
    }
    enlarge_cost_error(f1, c.fb, Com);
    return CG_CONTRACT_FAILED;
}

}  // namespace polycover::optimizer
