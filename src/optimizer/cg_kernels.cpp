/*
 * Provides the vector loops of the minimiser, which all run through one unrolling helper. The
 * caller supplies arrays of at least n elements; nothing is allocated here.
 */
#include <cmath>

#include "optimizer/cg_descent.h"

namespace polycover::optimizer {

namespace {

// The first n mod 5 elements one at a time, then groups of five.
template <class Element, class Group>
void unrolled(INT n, Element element, Group group) {
    // Taking the remainder first leaves a multiple of five: n = 12 handles 0 and 1 singly, then
    // groups at 2 and 7. With n = 0 neither loop runs.
    const INT n5 = n % 5;
    for (INT i = 0; i < n5; i++) element(i);
    for (INT i = n5; i < n; i += 5) group(i);
}

template <class Element>
void unrolled(INT n, Element element) {
    unrolled(n, element, [&](INT i) {
        element(i);
        element(i + 1);
        element(i + 2);
        element(i + 3);
        element(i + 4);
    });
}

}  // namespace

// Has its own group step that sums five products before adding them to t. Regrouping the additions
// can change the rounding of the result.
double cg_dot(const double* x, const double* y, INT n) {
    double t = 0;
    unrolled(
        n, [&](INT i) { t += x[i] * y[i]; },
        [&](INT i) {
            t += x[i] * y[i] + x[i + 1] * y[i + 1] + x[i + 2] * y[i + 2] + x[i + 3] * y[i + 3] + x[i + 4] * y[i + 4];
        });
    return t;
}

double cg_inf(const double* x, INT n) {
    double t = 0;
    unrolled(n, [&](INT i) {
        // A NaN element fails the comparison and leaves the maximum as it was.
        if (std::fabs(x[i]) > t) t = std::fabs(x[i]);
    });
    return t;
}

void cg_copy(double* y, const double* x, INT n) {
    unrolled(n, [&](INT i) { y[i] = x[i]; });
}

void cg_scale(double* y, const double* x, double s, INT n) {
    // Each element depends only on its own index, so y may be x, as in the scaling of the L-BFGS
    // work vector.
    unrolled(n, [&](INT i) { y[i] = s * x[i]; });
}

void cg_daxpy(double* x, const double* d, double alpha, INT n) {
    if (alpha == -1) {
        unrolled(n, [&](INT i) { x[i] -= d[i]; });
    } else {
        unrolled(n, [&](INT i) { x[i] += alpha * d[i]; });
    }
}

void cg_step(double* xtemp, const double* x, const double* d, double alpha, INT n) {
    // A factor of -1 gives a plain difference without the multiplication; the L-BFGS update forms
    // its step and gradient changes this way.
    if (alpha == -1) {
        unrolled(n, [&](INT i) { xtemp[i] = x[i] - d[i]; });
    } else {
        unrolled(n, [&](INT i) { xtemp[i] = x[i] + alpha * d[i]; });
    }
}

double cg_update_2(double* gold, const double* gnew, double* d, INT n) {
    double s = 0;
    unrolled(n, [&](INT i) {
        const double t = gnew[i];
        s += t * t;
        // Either output may be null and is then skipped; the L-BFGS update passes no d because it
        // computes the direction afterwards.
        if (gold) gold[i] = t;
        if (d) d[i] = -t;
    });
    return s;
}

double cg_update_inf2(double* gold, const double* gnew, double* d, double* gnorm2, INT n) {
    double s = 0;
    double gnorm = 0;
    unrolled(n, [&](INT i) {
        // Reads the element before writing, so gold may be gnew itself, as at the start point.
        // Unlike in cg_update_2, both output arrays are required.
        const double t = gnew[i];
        s += t * t;
        if (std::fabs(t) > gnorm) gnorm = std::fabs(t);
        gold[i] = t;
        d[i] = -t;
    });
    *gnorm2 = s;
    return gnorm;
}

}  // namespace polycover::optimizer
