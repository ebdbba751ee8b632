#include "optimizer/cg_descent.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

namespace polycover::optimizer {

namespace {

// Status 12 or 13 when the record or the dimension cannot be run, else 0.
int refusal(INT n, const cg_parameter* Parm) {
    if (Parm->memory != 0 && Parm->memory <= 2) return CG_BAD_MEMORY;
    if (n < 1) return CG_UNSUPPORTED;
    const INT mem = std::min<INT>(Parm->memory, n);
    // memory 0 and a subspace smaller than n select the conjugate-gradient
    // directions, which are not provided; running them as limited-memory
    // BFGS would silently change the method the caller asked for.
    if (mem == 0 || (!Parm->LBFGS && mem < n)) return CG_UNSUPPORTED;
    return 0;
}

// The locals of one minimisation, from the first evaluation to the exit.
class Descent {
public:
    Descent(cg_com& Com, INT mem, double grad_tol)
        : Com(Com), Parm(*Com.Parm), n(Com.n), mem(mem), grad_tol(grad_tol), delta2(2 * Parm.delta - 1) {}

    // Minimises with the work memory laid out as xtemp, d, g, gtemp, Sk, Yk,
    // SkYk, tau.
    int run(double* Work);
    void finish(int status, cg_stats* Stat);

private:
    static constexpr int kContinue = -1;
    void lay_out(double* Work);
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

    cg_com& Com;
    const cg_parameter& Parm;
    const INT n;
    const INT mem;
    const double grad_tol;
    const double delta2;  // 2 delta - 1 of the approximate Wolfe conditions
    INT qrestart = 0;
    INT nrestart = 0;        // restart period
    INT slowlimit = 0;       // iterations allowed without improvement
    double* Sk = nullptr;    // stored steps, one row of n per slot
    double* Yk = nullptr;    // stored gradient changes
    double* SkYk = nullptr;  // s'y per slot
    double* tau = nullptr;   // first-loop coefficients of the two-loop recursion

    double f = 0;            // cost at x
    double gnorm = DBL_MAX;  // max |g_i|
    double gnorm2 = 0;       // |g|^2
    double alpha = 0;        // step, kept from one iteration to the next
    double dphi0 = 0;        // g . d for the next line search
    double dphi = 0;         // slope at the accepted step
    double Ck = 0;           // average cost ...
    double Qk = 0;           // ... and its weight
    INT IterQuad = 0;        // consecutive steps on which a quadratic model fitted
    bool QuadF = false;      // the cost is treated as quadratic from now on
    INT IterRestart = 0;     // iterations since the last restart
    INT memk = 0;            // stored pairs in use
    INT mlast = -1;          // slot of the newest pair
    double scale = 1;        // initial inverse-Hessian scale s'y / y'y
    double fbest = DBL_MAX;  // best cost so far
    double gbest = DBL_MAX;  // best |g|^2 so far
    INT nslow = 0;           // iterations without improvement of either
    INT iter = 0;
};

void Descent::lay_out(double* Work) {
    Com.xtemp = Work;
    Com.d = Work + n;
    Com.g = Work + 2 * n;
    Com.gtemp = Work + 3 * n;
    Sk = Work + 4 * n;
    Yk = Sk + mem * n;
    SkYk = Yk + mem * n;
    tau = SkYk + mem;
}

int Descent::start() {
    Com.alpha = 0;
    const int status = cg_evaluate("fg", "n", &Com);
    if (status) {
        if (Parm.PrintLevel >= 1) std::printf("Function undefined at starting point\n");
        return status;
    }
    f = Com.f;
    Com.f0 = f + f;
    Com.SmallCost = Parm.SmallCost * std::fabs(f);
    const double xnorm = cg_inf(Com.x, n);
    gnorm = cg_update_inf2(Com.g, Com.g, Com.d, &gnorm2, n);

    Com.tol = (Parm.StopRule && Parm.StopFac * gnorm > grad_tol) ? Parm.StopFac * gnorm : grad_tol;
    if (Parm.PrintLevel >= 1) std::printf("iter: %5li f: %13.6e gnorm: %13.6e memk: %li\n", 0L, f, gnorm, memk);
    if (cg_tol(gnorm, &Com)) return CG_CONVERGED;

    dphi0 = -gnorm2;
    alpha = Parm.step;
    if (alpha == 0) {
        if (xnorm != 0)
            alpha = Parm.psi0 * xnorm / gnorm;
        else if (f != 0)
            alpha = 2 * std::fabs(f) / gnorm2;
        else
            alpha = 1;
    }
    Com.df0 = -2 * std::fabs(f) / alpha;
    return kContinue;
}

// Widens the step kept from the last iteration and lets interpolation
// improve it. Cubic steps stay allowed while the relative cost change of the
// last iteration is at least CubicCutOff.
int Descent::choose_first_trial() {
    Com.QuadOK = 0;
    alpha *= Parm.psi2;
    const double t = f != 0 ? std::fabs((f - Com.f0) / f) : 1;
    Com.UseCubic = (t < Parm.CubicCutOff || !Parm.UseCubic) ? 0 : 1;
    if (Parm.QuadStep) return quad_step(t);
    return 0;
}

// Chooses the first trial step of the line search by interpolation.
int Descent::quad_step(double t) {
    if (!((t > Parm.QuadCutOff && std::fabs(f) >= Com.SmallCost) || QuadF)) {
        if (Parm.PrintLevel >= 1) std::printf("No quad step (chg: %14.6e, cut: %10.2e)\n", t, Parm.QuadCutOff);
        return 0;
    }
    if (QuadF) {
        // Secant on the slope at psi1 * alpha.
        Com.alpha = Parm.psi1 * alpha;
        const int status = cg_evaluate("g", "y", &Com);
        if (status) return status;
        if (Com.df > dphi0) {
            alpha = -dphi0 / ((Com.df - dphi0) / Com.alpha);
            Com.QuadOK = 1;
        } else if (memk >= n) {
            alpha = 1;
            Com.QuadOK = 1;
        } else {
            alpha = 2;
        }
        if (Parm.PrintLevel >= 1) {
            if (Com.QuadOK)
                std::printf("Quad step %14.6e OK\n", alpha);
            else
                std::printf("Quad step %14.6e done, but not OK\n", alpha);
        }
        return 0;
    }
    // Minimiser of the parabola through f, dphi0 and the cost at a trial step.
    const double r = std::max(Parm.psi_lo, Com.df0 / (dphi0 * Parm.psi2));
    Com.alpha = std::min(r, Parm.psi_hi) * alpha;
    const int status = cg_evaluate("f", "y", &Com);
    if (status) return status;
    const double ftemp = Com.f;
    const double denom = 2 * ((ftemp - f) / Com.alpha - dphi0);
    if (denom > 0) {
        const double step = -dphi0 * Com.alpha / denom;
        alpha = ftemp >= f ? std::max(step, Parm.QuadSafe * Com.alpha) : step;
        Com.QuadOK = 1;
        if (Parm.PrintLevel >= 1) std::printf("Quad step %14.6e OK\n", alpha);
    } else if (Parm.PrintLevel >= 1) {
        std::printf("Quad step fails (denom = %14.6e)\n", denom);
    }
    return 0;
}

void Descent::prepare_line_search() {
    Com.f0 = f;
    Com.df0 = dphi0;
    Qk = Parm.Qdecay * Qk + 1;
    Ck += (std::fabs(f) - Ck) / Qk;
    Com.fpert = Com.PertRule ? f + Com.eps * std::fabs(f) : f + Com.eps;
    Com.wolfe_hi = Parm.delta * dphi0;
    Com.wolfe_lo = Parm.sigma * dphi0;
    Com.awolfe_hi = delta2 * dphi0;
    Com.alpha = alpha;
}

// A failed standard Wolfe search is retried under the approximate
// conditions, unless the slope stayed negative, which they cannot change.
int Descent::line_search() {
    int status = cg_line(&Com);
    if (status > 0 && !Com.AWolfe) {
        if (Parm.PrintLevel >= 1) std::printf("\nWOLFE LINE SEARCH FAILS\n");
        if (status != CG_SLOPE_NEGATIVE) {
            Com.AWolfe = 1;
            status = cg_line(&Com);
        }
    }
    alpha = Com.alpha;
    f = Com.f;
    dphi = Com.df;
    return status;
}

// Counts the steps on which a quadratic model of the cost fitted; after
// qrestart of them in a row the cost counts as quadratic.
void Descent::count_quadratic_steps() {
    const double t = alpha * (dphi + dphi0);
    const double QuadTrust = std::fabs(t) <= Parm.qeps * std::min(Ck, 1.0) ? 0 : std::fabs(2 * (f - Com.f0) / t - 1);
    IterQuad = QuadTrust <= Parm.qrule ? IterQuad + 1 : 0;
    if (IterQuad == qrestart) QuadF = true;
}

void Descent::next_direction() {
    if (IterRestart == nrestart)
        restart();
    else
        lbfgs_direction();
}

void Descent::restart() {
    IterRestart = 0;
    IterQuad = 0;
    mlast = -1;
    memk = 0;
    scale = 1;
    cg_copy(Com.x, Com.xtemp, n);
    gnorm2 = cg_update_2(Com.g, Com.gtemp, Com.d, n);
    dphi0 = -gnorm2;
}

// Stores the new pair, moves to the trial point and forms d = -H g by the
// two-loop recursion, with gtemp as its work vector.
void Descent::lbfgs_direction() {
    double* const x = Com.x;
    double* const g = Com.g;
    double* const q = Com.gtemp;
    mlast = (mlast + 1) % mem;
    cg_step(Sk + mlast * n, Com.xtemp, x, -1, n);
    cg_step(Yk + mlast * n, q, g, -1, n);
    SkYk[mlast] = alpha * (dphi - dphi0);
    memk = std::min(memk + 1, mem);
    cg_copy(x, Com.xtemp, n);
    gnorm2 = cg_update_2(g, q, nullptr, n);

    INT j = mlast;
    for (INT i = 0; i < memk; i++) {
        const double t = cg_dot(Sk + j * n, q, n) / SkYk[j];
        tau[j] = t;
        cg_daxpy(q, Yk + j * n, -t, n);
        j = j == 0 ? mem - 1 : j - 1;
    }
    const double yy = cg_dot(Yk + mlast * n, Yk + mlast * n, n);
    if (yy > 0) scale = SkYk[mlast] / yy;
    cg_scale(q, q, scale, n);
    for (INT i = 0; i < memk; i++) {
        j = j == mem - 1 ? 0 : j + 1;
        const double t = cg_dot(Yk + j * n, q, n) / SkYk[j];
        cg_daxpy(q, Sk + j * n, tau[j] - t, n);
    }
    cg_scale(Com.d, q, -1, n);
    dphi0 = -cg_dot(g, q, n);
}

// Iteration improves on either the best cost or the best gradient so far,
// or it counts as slow.
void Descent::track_progress() {
    if (f < fbest || gnorm2 < gbest) {
        nslow = 0;
        fbest = std::min(fbest, f);
        gbest = std::min(gbest, gnorm2);
    } else {
        nslow++;
    }
}

// One iteration: a line search along d, then the next direction. Returns
// kContinue or the status the run ends with.
int Descent::iteration() {
    if (Com.objective->stop_requested()) {
        iter--;  // counts the iterations done
        return CG_STOPPED;
    }
    if (iter > Parm.maxit) {
        iter = Parm.maxit;
        return CG_MAXIT;
    }
    int status = choose_first_trial();
    if (status) return status;
    prepare_line_search();
    status = line_search();
    if (status) return status;
    if (Parm.feps * std::fabs(f) >= -alpha * dphi0) return CG_FEPS;

    count_quadratic_steps();
    IterRestart++;
    if (!Com.AWolfe && std::fabs(f - Com.f0) < Parm.AWolfeFac * Ck) Com.AWolfe = 1;

    gnorm = cg_inf(Com.gtemp, n);
    if (cg_tol(gnorm, &Com)) {
        cg_copy(Com.x, Com.xtemp, n);
        return CG_CONVERGED;
    }
    next_direction();
    track_progress();
    if (nslow > slowlimit) return CG_NSLOW;
    if (Parm.PrintLevel >= 1)
        std::printf("\niter: %5li f = %13.6e gnorm = %13.6e memk: %li Subspace: %i\n", iter, f, gnorm, memk, 0);
    if (Parm.debug && f > Com.f0 + Parm.debugtol * Ck) return CG_COST_ROSE;
    if (dphi0 > 0) return CG_NOT_DESCENT;
    return kContinue;
}

int Descent::run(double* Work) {
    lay_out(Work);
    // Not before the memory is there: a dimension refused for its size may
    // overflow these.
    qrestart = std::min<INT>(n, Parm.qrestart);
    nrestart = static_cast<INT>(static_cast<double>(n) * Parm.restart_fac);
    slowlimit = 2 * n + Parm.nslow;
    int status = start();
    if (status != kContinue) return status;
    for (iter = 1;; iter++) {
        status = iteration();
        if (status != kContinue) return status;
    }
}

void Descent::finish(int status, cg_stats* Stat) {
    if (status == CG_NAN) gnorm = DBL_MAX;
    if (status > 0 && status <= CG_NSLOW) {
        // The caller gets the point the run ended on.
        cg_copy(Com.x, Com.xtemp, n);
        cg_copy(Com.g, Com.gtemp, n);
        gnorm = cg_inf(Com.g, n);
    }
    if (Stat) {
        Stat->nfunc = Com.nf;
        Stat->ngrad = Com.ng;
        Stat->iter = iter;
        Stat->NumSub = 0;
        Stat->IterSub = 0;
        if (status <= CG_NSLOW || status == CG_STOPPED) {
            Stat->f = f;
            Stat->gnorm = gnorm;
        }
    }
    if (Parm.PrintFinal || Parm.PrintLevel >= 1) cg_printFinal({status, f, gnorm, iter, nslow, grad_tol}, &Com);
}

}  // namespace

INT cg_work_length(INT n, int memory) {
    const INT mem = std::min<INT>(memory, n);
    return 4 * n + 2 * mem * (n + 1);
}

int cg_descent(double* x, INT n, cg_stats* Stat, const cg_parameter* UParm, double grad_tol, Objective& objective,
               double* Work) {
    cg_parameter defaults;
    if (!UParm) {
        cg_default(&defaults);
        UParm = &defaults;
    }
    if (UParm->PrintParms) cg_printParms(UParm);

    cg_com Com{};
    Com.Parm = UParm;
    Com.n = n;
    Com.eps = UParm->eps;
    Com.PertRule = UParm->PertRule;
    Com.AWolfe = UParm->AWolfe;
    Com.x = x;
    Com.objective = &objective;

    int status = refusal(n, UParm);
    const INT mem = status ? 0 : std::min<INT>(UParm->memory, n);
    std::unique_ptr<double[]> owned;
    if (!status && !Work) {
        // Sizes beyond the address space are refused before the request.
        const double doubles = 4.0 * n + 2.0 * mem * (n + 1.0);
        if (doubles <= static_cast<double>(PTRDIFF_MAX / sizeof(double)))
            owned.reset(new (std::nothrow) double[static_cast<std::size_t>(cg_work_length(n, UParm->memory))]);
        Work = owned.get();
        if (!Work) status = CG_NO_MEMORY;
    }
    Descent descent(Com, mem, grad_tol);
    if (!status) status = descent.run(Work);
    descent.finish(status, Stat);
    return status;
}

}  // namespace polycover::optimizer
