#include <cstdio>

#include "optimizer/cg_user.h"

namespace polycover::optimizer {

namespace {

void print_flag(bool set, const char* on, const char* off)
{
    std::printf("%s", set ? on : off);
}

}  // namespace

void cg_default(cg_parameter* Parm)
{
    Parm->PrintFinal = 0;
    Parm->PrintLevel = 0;
    Parm->PrintParms = 0;
    Parm->LBFGS = 1;
    Parm->memory = 11;
    Parm->SubCheck = 8;
    Parm->SubSkip = 4;
    Parm->eta0 = 0.001;
    Parm->eta1 = 0.9;
    Parm->eta2 = 1e-10;
    Parm->AWolfe = 0;
    Parm->AWolfeFac = 0.001;
    Parm->Qdecay = 0.7;
    Parm->nslow = 1000;
    Parm->StopRule = 1;
    Parm->StopFac = 0.0;
    Parm->PertRule = 1;
    Parm->eps = 1e-6;
    Parm->egrow = 10.0;
    Parm->QuadStep = 1;
    Parm->QuadCutOff = 1e-12;
    Parm->QuadSafe = 1e-10;
    Parm->UseCubic = 1;
    Parm->CubicCutOff = 1e-12;
    Parm->SmallCost = 1e-30;
    Parm->debug = 0;
    Parm->debugtol = 1e-10;
    Parm->step = 0.0;
    Parm->maxit = 1000;
    Parm->ntries = 50;
    Parm->ExpandSafe = 200.0;
    Parm->SecantAmp = 1.05;
    Parm->RhoGrow = 2.0;
    Parm->neps = 5;
    Parm->nshrink = 10;
    Parm->nline = 50;
    Parm->restart_fac = 6.0;
    Parm->feps = 0.0;
    Parm->nan_rho = 1.3;
    Parm->nan_decay = 0.1;
    Parm->delta = 0.1;
    Parm->sigma = 0.9;
    Parm->gamma = 0.66;
    Parm->rho = 5.0;
    Parm->psi0 = 0.01;
    Parm->psi_lo = 0.1;
    Parm->psi_hi = 10.0;
    Parm->psi1 = 1.0;
    Parm->psi2 = 2.0;
    Parm->AdaptiveBeta = 0;
    Parm->BetaLower = 0.4;
    Parm->theta = 1.0;
    Parm->qeps = 1e-12;
    Parm->qrule = 1e-8;
    Parm->qrestart = 6;
}

void cg_printParms(const cg_parameter* Parm)
{
    std::printf("PARAMETERS:\n");
    std::printf("\n");
    std::printf("Wolfe line search parameter ..................... delta: %e\n", Parm->delta);
    std::printf("Wolfe line search parameter ..................... sigma: %e\n", Parm->sigma);
    std::printf("decay factor for bracketing interval ............ gamma: %e\n", Parm->gamma);
    std::printf("growth factor for bracket interval ................ rho: %e\n", Parm->rho);
    std::printf("growth factor for bracket interval after nan .. nan_rho: %e\n", Parm->nan_rho);
    std::printf("decay factor for stepsize after nan ......... nan_decay: %e\n", Parm->nan_decay);
    std::printf("parameter in lower bound for beta ........... BetaLower: %e\n", Parm->BetaLower);
    std::printf("parameter describing cg_descent family .......... theta: %e\n", Parm->theta);
    std::printf("perturbation parameter for function value ......... eps: %e\n", Parm->eps);
    std::printf("factor by which eps grows if necessary .......... egrow: %e\n", Parm->egrow);
    std::printf("factor for computing average cost .............. Qdecay: %e\n", Parm->Qdecay);
    std::printf("relative change in cost to stop quadstep ... QuadCutOff: %e\n", Parm->QuadCutOff);
    std::printf("maximum factor quadstep reduces stepsize ..... QuadSafe: %e\n", Parm->QuadSafe);
    std::printf("skip quadstep if |f| <= SmallCost*start cost  SmallCost: %e\n", Parm->SmallCost);
    std::printf("relative change in cost to stop cubic step  CubicCutOff: %e\n", Parm->CubicCutOff);
    std::printf("terminate if no improvement over nslow iter ..... nslow: %i\n", Parm->nslow);
    std::printf("factor multiplying gradient in stop condition . StopFac: %e\n", Parm->StopFac);
    std::printf("cost change factor, approx Wolfe transition . AWolfeFac: %e\n", Parm->AWolfeFac);
    std::printf("restart cg every restart_fac*n iterations . restart_fac: %e\n", Parm->restart_fac);
    std::printf("cost error in quadratic restart is qeps*cost ..... qeps: %e\n", Parm->qeps);
    std::printf("number of quadratic iterations before restart  qrestart: %i\n", Parm->qrestart);
    std::printf("parameter used to decide if cost is quadratic ... qrule: %e\n", Parm->qrule);
    std::printf("stop when cost change <= feps*|f| ................ feps: %e\n", Parm->feps);
    std::printf("starting guess parameter in first iteration ...... psi0: %e\n", Parm->psi0);
    std::printf("starting step in first iteration if nonzero ...... step: %e\n", Parm->step);
    std::printf("lower bound factor in quad step ................ psi_lo: %e\n", Parm->psi_lo);
    std::printf("upper bound factor in quad step ................ psi_hi: %e\n", Parm->psi_hi);
    std::printf("initial guess factor for quadratic functions ..... psi1: %e\n", Parm->psi1);
    std::printf("initial guess factor for general iteration ....... psi2: %e\n", Parm->psi2);
    std::printf("max iterations .................................. maxit: %li\n", Parm->maxit);
    std::printf("max number of contracts in the line search .... nshrink: %i\n", Parm->nshrink);
    std::printf("max expansions in line search .................. ntries: %i\n", Parm->ntries);
    std::printf("maximum growth of secant step in expansion . ExpandSafe: %e\n", Parm->ExpandSafe);
    std::printf("growth factor for secant step during expand . SecantAmp: %e\n", Parm->SecantAmp);
    std::printf("growth factor for rho during expansion phase .. RhoGrow: %e\n", Parm->RhoGrow);
    std::printf("distance threshhold for entering subspace ........ eta0: %e\n", Parm->eta0);
    std::printf("distance threshhold for leaving subspace ......... eta1: %e\n", Parm->eta1);
    std::printf("distance threshhold for invariant space .......... eta2: %e\n", Parm->eta2);
    std::printf("number of vectors stored in memory ............. memory: %i\n", Parm->memory);
    std::printf("check subspace condition mem*SubCheck its .... SubCheck: %i\n", Parm->SubCheck);
    std::printf("skip subspace checking for mem*SubSkip its .... SubSkip: %i\n", Parm->SubSkip);
    std::printf("max number of times that eps is updated .......... neps: %i\n", Parm->neps);
    std::printf("max number of iterations in line search ......... nline: %i\n", Parm->nline);
    std::printf("print level (0 = none, 3 = maximum) ........ PrintLevel: %i\n", Parm->PrintLevel);
    std::printf("Logical parameters:\n");
    print_flag(Parm->PertRule, "    Error estimate for function value is eps*Ck\n",
               "    Error estimate for function value is eps\n");
    print_flag(Parm->QuadStep, "    Use quadratic interpolation step\n", "    No quadratic interpolation step\n");
    print_flag(Parm->UseCubic, "    Use cubic interpolation step when possible\n",
               "    Avoid cubic interpolation steps\n");
    print_flag(Parm->AdaptiveBeta, "    Adaptively adjust direction update parameter beta\n",
               "    Use fixed parameter theta in direction update\n");
    print_flag(Parm->PrintFinal, "    Print final cost and statistics\n", "    Do not print final cost and statistics\n");
    print_flag(Parm->PrintParms, "    Print the parameter structure\n", "    Do not print parameter structure\n");
    if (Parm->AWolfe)
        std::printf("    Approximate Wolfe line search\n");
    else
        print_flag(Parm->AWolfeFac > 0, "    Wolfe line search ... switching to approximate Wolfe\n",
                   "    Wolfe line search\n");
    print_flag(Parm->StopRule, "    Stopping condition uses initial grad tolerance\n",
               "    Stopping condition weighted by absolute cost\n");
    print_flag(Parm->debug, "    Check for decay of cost, debugger is on\n",
               "    Do not check for decay of cost, debugger is off\n");
}

}  // namespace polycover::optimizer
