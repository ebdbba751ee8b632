#pragma once

// Test problems with known minimisers, as plain functions; wrap them with
// make_objective.

#include <cmath>
#include <vector>

#include "optimizer/cg_user.h"

namespace polycover::optimizer::problems {

// Extended Rosenbrock: sum over pairs of 100 (x2 - x1^2)^2 + (1 - x1)^2,
// minimum 0 at all ones (an odd last variable does not enter). n = 2 is the
// classic function.
inline double rosenbrock_value(const double* x, INT n) {
    double f = 0;
    for (INT i = 0; i + 1 < n; i += 2) {
        const double t1 = 1 - x[i];
        const double t2 = 10 * (x[i + 1] - x[i] * x[i]);
        f += t1 * t1 + t2 * t2;
    }
    return f;
}

inline void rosenbrock_grad(double* g, const double* x, INT n) {
    if (n % 2) g[n - 1] = 0;
    for (INT i = 0; i + 1 < n; i += 2) {
        const double t1 = 1 - x[i];
        const double t2 = 10 * (x[i + 1] - x[i] * x[i]);
        g[i + 1] = 20 * t2;
        g[i] = -2 * (x[i] * g[i + 1] + t1);
    }
}

inline std::vector<double> rosenbrock_start(INT n) {
    std::vector<double> x(n);
    for (INT i = 0; i + 1 < n; i += 2) {
        x[i] = -1.2;
        x[i + 1] = 1;
    }
    return x;
}

// Convex quadratic sum (i + 1) (x_i - c_i)^2 / 2 with c_i = 1 / (i + 1):
// condition number n, minimiser c.
inline double quadratic_value(const double* x, INT n) {
    double f = 0;
    for (INT i = 0; i < n; i++) {
        const double t = x[i] - 1.0 / static_cast<double>(i + 1);
        f += 0.5 * static_cast<double>(i + 1) * t * t;
    }
    return f;
}

inline void quadratic_grad(double* g, const double* x, INT n) {
    for (INT i = 0; i < n; i++) g[i] = static_cast<double>(i + 1) * (x[i] - 1.0 / static_cast<double>(i + 1));
}

inline double quadratic_minimiser(INT i) { return 1.0 / static_cast<double>(i + 1); }

// Extended Powell singular function: sum over groups of four of
// (x1 + 10 x2)^2 + 5 (x3 - x4)^2 + (x2 - 2 x3)^4 + 10 (x1 - x4)^4, minimum 0
// at 0 with a singular Hessian there.
inline double powell_value(const double* x, INT n) {
    double f = 0;
    for (INT i = 0; i + 3 < n; i += 4) {
        const double a = x[i] + 10 * x[i + 1];
        const double b = x[i + 2] - x[i + 3];
        const double c = x[i + 1] - 2 * x[i + 2];
        const double d = x[i] - x[i + 3];
        f += a * a + 5 * b * b + c * c * c * c + 10 * d * d * d * d;
    }
    return f;
}

inline void powell_grad(double* g, const double* x, INT n) {
    for (INT i = 0; i + 3 < n; i += 4) {
        const double a = x[i] + 10 * x[i + 1];
        const double b = x[i + 2] - x[i + 3];
        const double c = x[i + 1] - 2 * x[i + 2];
        const double d = x[i] - x[i + 3];
        const double c3 = 4 * c * c * c;
        const double d3 = 40 * d * d * d;
        g[i] = 2 * a + d3;
        g[i + 1] = 20 * a + c3;
        g[i + 2] = 10 * b - 2 * c3;
        g[i + 3] = -10 * b - d3;
    }
}

inline std::vector<double> powell_start(INT n) {
    std::vector<double> x(n);
    for (INT i = 0; i + 3 < n; i += 4) {
        x[i] = 3;
        x[i + 1] = -1;
        x[i + 2] = 0;
        x[i + 3] = 1;
    }
    return x;
}

inline double max_abs(const std::vector<double>& v) {
    double m = 0;
    for (double t : v) m = std::fmax(m, std::fabs(t));
    return m;
}

}  // namespace polycover::optimizer::problems
