#include <algorithm>
#include <cmath>

#include "optimizer/cg_descent.h"

namespace polycover::optimizer {

namespace {

// Under the standard Wolfe conditions the search works on
// phi(alpha) - alpha * wolfe_hi, whose minimisers satisfy sufficient decrease;
// under the approximate ones on phi itself.
double working_value(double alpha, double f, const DescentRecord* record) {
    return record->approximate_wolfe ? f : f - alpha * record->wolfe_hi;
}

double working_slope(double df, const DescentRecord* record) {
    return record->approximate_wolfe ? df : df - record->wolfe_hi;
}

// NaN steps from degenerate interpolations fail this test too.
bool inside(double alpha, double a, double b) { return alpha > a && alpha < b; }

// The bracket cg_contract shrinks, with the end it replaced last.
struct Contraction {
    double a, fa, da;
    double b, fb, db;
    double old, fold, dold;  // the replaced end (see replace_end), used by the second step of each cycle
    int toggle = 0;          // step within the cycle: cubic, cubic through old, bisection
    double width = 0;        // bracket_shrink times the width at the cycle start
};

// Trial step iter of a contraction. A cycle is the cubic through both ends,
// the cubic through the left and the previous end, and a bisection; the
// bisection gives way to a new cycle once the bracket is already within
// bracket_shrink times its width at the cycle start.
double contraction_step(Contraction& c, int iter, DescentRecord* record) {
    double alpha;
    if (c.toggle == 0 || (c.toggle == 2 && c.width >= c.b - c.a)) {
        alpha = cg_cubic(c.a, c.fa, c.da, c.b, c.fb, c.db);
        c.toggle = 0;
        c.width = record->parameters->bracket_shrink * (c.b - c.a);
        if (iter) record->interpolated = 1;
    } else if (c.toggle == 1) {
        record->interpolated = 1;
        alpha =
            c.a > c.old ? cg_cubic(c.a, c.fa, c.da, c.old, c.fold, c.dold) : cg_cubic(c.a, c.fa, c.da, c.b, c.fb, c.db);
    } else {
        alpha = (c.a + c.b) / 2;
        record->interpolated = 0;
    }
    if (!inside(alpha, c.a, c.b)) {
        alpha = (c.a + c.b) / 2;
        record->interpolated = 0;
    }
    c.toggle = c.toggle == 2 ? 0 : c.toggle + 1;
    return alpha;
}

// A trial point with negative working slope replaces the left end while its
// cost stays within cost_bound, else the right end. A replaced left end is
// remembered whole; of a replaced right end only its position, so fold and
// dold keep the values of the last left end.
void replace_end(Contraction& c, double alpha, double f, double df, const DescentRecord* record) {
    if (f <= record->cost_bound) {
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
void enlarge_cost_error(double f1, double fb, DescentRecord* record) {
    const DescentParameters* parameters = record->parameters;
    if (std::fabs(fb) <= record->small_cost) record->relative_cost_error = 0;
    const double t = record->f0;
    if (record->relative_cost_error) {
        if (t != 0) {
            record->cost_error = parameters->cost_error_growth * (f1 - t) / std::fabs(t);
            record->cost_bound = t + std::fabs(t) * record->cost_error;
        } else {
            record->cost_bound = 2 * f1;
        }
    } else {
        record->cost_error = parameters->cost_error_growth * (f1 - t);
        record->cost_bound = t + record->cost_error;
    }
    record->cost_error_updates++;
}

// The end points of the bracket with their working values and slopes.
struct Bracket {
    double a, fa, da;
    double b, fb, db;
    bool qb;  // fb is known
};

// Expansion step from the end a1 = a, given the two previous slopes; returns
// the next trial step (before the lower bound bmin is applied) or, when no
// secant step is taken, b unchanged with the expansion factor grown.
double expansion_step(int ngrow, double b, double a1, double a2, double d0, double d1, double d2, double* expansion,
                      const DescentParameters* parameters) {
    if ((ngrow == 2 || ngrow == 3 || ngrow == 6) && d1 > d2) {
        if (ngrow == 2 || (d1 - d2) / (a1 - a2) >= (d2 - d0) / a2)
            b = a1 - (a1 - a2) * d1 / (d1 - d2);
        else
            b = a1 - parameters->secant_amplification * (a1 - a2) * d1 / (d1 - d2);
        return std::min(b, parameters->expansion_cap * a1);
    }
    *expansion *= parameters->expansion_growth;
    return b;
}

struct CycleStart {
    double a0, b0, fa0, fb0, da0, db0;
    bool qb0;
};

double interpolation_step(const Bracket& s, const CycleStart& c, DescentRecord* record) {
    if (record->use_cubic) {
        double alpha;
        if (record->alpha == s.a)
            alpha = cg_cubic(c.a0, c.fa0, c.da0, s.a, s.fa, s.da);
        else if (c.qb0)
            alpha = cg_cubic(s.b, s.fb, s.db, c.b0, c.fb0, c.db0);
        else
            alpha = -1;
        if (!inside(alpha, s.a, s.b)) alpha = s.qb ? cg_cubic(s.a, s.fa, s.da, s.b, s.fb, s.db) : -1;
        return alpha < 0 ? cg_secant(s.a, s.b, s.da, s.db) : alpha;
    }
    double alpha;
    if (record->alpha == s.a && s.da > c.da0)
        alpha = s.a - (s.a - c.a0) * (s.da / (s.da - c.da0));
    else if (s.db < c.db0)
        alpha = s.b - (s.b - c.b0) * (s.db / (s.db - c.db0));
    else
        alpha = cg_secant(s.a, s.b, s.da, s.db);
    return inside(alpha, s.a, s.b) ? alpha : cg_secant(s.a, s.b, s.da, s.db);
}

double cycle_start_step(const Bracket& s, const DescentRecord* record) {
    if (record->use_cubic && s.qb) {
        const double alpha = cg_cubic(s.a, s.fa, s.da, s.b, s.fb, s.db);
        if (alpha >= 0) return alpha;
    }
    return cg_secant(s.a, s.b, s.da, s.db);
}

// Expands the step until the working slope is non-negative. Returns 0 with
// an acceptable step, CG_CONTRACT_BRACKET with a bracket for the bracketing
// phase, or a failure status.
int expand(Bracket& s, double d0, DescentRecord* record) {
    const DescentParameters* parameters = record->parameters;
    double expansion = record->expansion;
    int ngrow = 1;
    double a1 = 0, d1 = d0, a2 = 0, d2 = d0;
    while (s.db < 0) {
        if (!s.qb) {
            const int status = cg_evaluate("f", "n", record);
            if (status) return status;
            s.fb = working_value(s.b, record->f, record);
            s.qb = true;
        }
        if (s.fb > record->cost_bound) {
            const int status = cg_contract(&s.a, &s.fa, &s.da, &s.b, &s.fb, &s.db, record);
            if (status != CG_CONTRACT_FAILED) return status;
            if (record->cost_error_updates > parameters->max_cost_error_updates) return CG_EPS_UPDATES;
        }
        if (++ngrow > parameters->max_tries) return CG_SLOPE_NEGATIVE;

        s.a = s.b;
        s.fa = s.fb;
        s.da = s.db;
        d2 = d1;
        d1 = s.da;
        a2 = a1;
        a1 = s.a;
        const double bmin = expansion * s.b;
        const double b = expansion_step(ngrow, s.b, a1, a2, d0, d1, d2, &expansion, parameters);

        record->alpha_old = record->alpha;
        record->alpha = std::max(bmin, b);
        const int status = cg_evaluate("g", "p", record);
        if (status) return status;
        s.b = record->alpha;
        s.qb = false;
        s.db = working_slope(record->df, record);
    }
    return CG_CONTRACT_BRACKET;
}

// Shrinks the bracket by cubic, secant and bisection steps until a trial
// step satisfies the Wolfe conditions.
int bracket(Bracket& s, DescentRecord* record) {
    const DescentParameters* parameters = record->parameters;
    int toggle = 0;
    double width = s.b - s.a;
    CycleStart c{0, 0, 0, 0, 0, 0, false};
    for (int iter = 0; iter < parameters->max_bracketing_iterations; iter++) {
        double alpha;
        if (toggle == 0 || (toggle == 2 && width >= s.b - s.a)) {
            record->interpolated = 1;
            alpha = cycle_start_step(s, record);
            width = parameters->bracket_shrink * (s.b - s.a);
        } else if (toggle == 1) {
            record->interpolated = 1;
            alpha = interpolation_step(s, c, record);
        } else {
            alpha = (s.a + s.b) / 2;
            record->interpolated = 0;
        }
        if (!inside(alpha, s.a, s.b)) {
            alpha = (s.a + s.b) / 2;
            if (alpha == s.a || alpha == s.b) return CG_BRACKET_COLLAPSED;
            record->interpolated = 0;
        }
        if (toggle == 0) c = {s.a, s.b, s.fa, s.qb ? s.fb : 0, s.da, s.db, s.qb};
        toggle = toggle == 2 ? 0 : toggle + 1;

        record->alpha = alpha;
        int status = cg_evaluate("fg", "n", record);
        if (status) return status;
        if (record->interpolated && cg_wolfe(alpha, record->f, record->df, record)) return 0;
        const double f = working_value(alpha, record->f, record);
        const double df = working_slope(record->df, record);
        if (df >= 0) {
            s.b = alpha;
            s.fb = f;
            s.db = df;
            s.qb = true;
        } else if (f <= record->cost_bound) {
            s.a = alpha;
            s.fa = f;
            s.da = df;
        } else {
            const Bracket before = s;
            s.b = alpha;
            s.fb = f;
            s.db = df;
            status = cg_contract(&s.a, &s.fa, &s.da, &s.b, &s.fb, &s.db, record);
            if (status == 0) return 0;
            if (status == CG_CONTRACT_FAILED) {
                if (record->cost_error_updates > parameters->max_cost_error_updates) return CG_EPS_UPDATES;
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
    }
    return CG_NLINE;
}

}  // namespace

int cg_line(DescentRecord* record) {
    const bool qb = record->interpolated != 0;
    int status = cg_evaluate(qb ? "fg" : "g", "y", record);
    if (status) return status;

    const double d0 = working_slope(record->df0, record);
    Bracket s{0, record->f0, d0, record->alpha, 0, working_slope(record->df, record), qb};
    if (qb) s.fb = working_value(s.b, record->f, record);

    if (record->interpolated && record->f <= record->f0 && cg_wolfe(s.b, record->f, record->df, record)) return 0;
    if (!record->approximate_wolfe) record->wolfe_extended = 1;

    status = expand(s, d0, record);
    if (status != CG_CONTRACT_BRACKET) return status;
    return bracket(s, record);
}

int cg_contract(double* a, double* fa, double* da, double* b, double* fb, double* db, DescentRecord* record) {
    const DescentParameters* parameters = record->parameters;
    Contraction c{*a, *fa, *da, *b, *fb, *db, *a, *fa, *da};
    const double f1 = c.fb;

    for (int iter = 0; iter < parameters->max_contractions; iter++) {
        const double alpha = contraction_step(c, iter, record);
        record->alpha = alpha;
        const int status = cg_evaluate("fg", "n", record);
        if (status) return status;
        if (record->interpolated && cg_wolfe(alpha, record->f, record->df, record)) return 0;

        const double f = working_value(alpha, record->f, record);
        const double df = working_slope(record->df, record);
        if (df >= 0) {
            *a = c.a;
            *fa = c.fa;
            *da = c.da;
            *b = alpha;
            *fb = f;
            *db = df;
            return CG_CONTRACT_BRACKET;
        }
        replace_end(c, alpha, f, df, record);
    }
    enlarge_cost_error(f1, c.fb, record);
    return CG_CONTRACT_FAILED;
}

}  // namespace polycover::optimizer
