#pragma once

// Callbacks that record every call (kind, array passed, point) before
// forwarding to the problem under test.

#include <vector>

#include "optimizer/cg_user.h"

namespace call_log {

using CG_DESCENT::INT;

struct Call {
    char kind;  // 'f' value, 'g' gradient, 'b' combined
    const double* array;
    std::vector<double> x;
};

inline std::vector<Call> calls;
inline CG_DESCENT::cg_value_fn target_value = nullptr;
inline CG_DESCENT::cg_grad_fn target_grad = nullptr;

inline double value(double* x, INT n)
{
    calls.push_back({'f', x, {x, x + n}});
    return target_value(x, n);
}

inline void grad(double* g, double* x, INT n)
{
    calls.push_back({'g', x, {x, x + n}});
    target_grad(g, x, n);
}

inline double valgrad(double* g, double* x, INT n)
{
    calls.push_back({'b', x, {x, x + n}});
    target_grad(g, x, n);
    return target_value(x, n);
}

// Starts a fresh log for the given problem.
inline void reset(CG_DESCENT::cg_value_fn v, CG_DESCENT::cg_grad_fn g)
{
    calls.clear();
    target_value = v;
    target_grad = g;
}

}  // namespace call_log
