/*
 * Computes trial steps from slopes and costs at two points, without shared state. A result may
 * fall outside the interval, so the line search checks it before use.
 */
#include <cmath>

#include "optimizer/cg_descent.h"

namespace polycover::optimizer {

double cg_cubic(double a, double fa, double da, double b, double fb, double db) {
    const double delta = b - a;
    if (delta == 0) return a;
    const double v = da + db - 3 * (fb - fa) / delta;
    const double t = v * v - da * db;
    if (t < 0) {
        // No real minimiser: the secant through the slopes, evaluated from
        // the end with the smaller slope for accuracy.
        if (std::fabs(da) < std::fabs(db)) return a - (a - b) * (da / (da - db));
        if (da != db) return b - (a - b) * (db / (da - db));
        return -1;
    }
    // The root takes the sign of delta, so the ends may come in either order. For (x - 1)^2 on [0,
    // 3], v = -1, w = 3 and d1 = -6, giving 0 + 3 * -2 / -6 = 1.
    const double w = delta > 0 ? std::sqrt(t) : -std::sqrt(t);
    const double d1 = da + v - w;
    const double d2 = db + v + w;
    if (d1 == 0 && d2 == 0) return -1;
    if (std::fabs(d1) >= std::fabs(d2)) return a + delta * da / d1;
    return b - delta * db / d2;
}

double cg_secant(double a, double b, double da, double db) {
    if (db > -da) return a - (a - b) * (da / (da - db));
    if (da != db) return b - (a - b) * (db / (da - db));
    return -1;
}

}  // namespace polycover::optimizer
