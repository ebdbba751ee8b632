#pragma once

// Objectives that record every call (kind, array passed, point) before
// forwarding to the problem under test, so that tests can check which
// evaluations the minimiser makes, in which order and on which array.

#include <utility>
#include <vector>

#include "optimizer/objective.h"

namespace polycover::optimizer::call_log {

struct Call {
    char kind;  // 'f' value, 'g' gradient, 'b' combined
    const double* array;
    std::vector<double> x;
};
using Log = std::vector<Call>;

inline void record(Log& log, char kind, const double* x, INT n) { log.push_back({kind, x, {x, x + n}}); }

// The problem's value and gradient through make_objective, as a caller
// would wrap them.
template <class Value, class Gradient>
auto logged(Log& log, Value value, Gradient gradient) {
    return make_objective(
        [&log, value](const double* x, INT n) {
            record(log, 'f', x, n);
            return value(x, n);
        },
        [&log, gradient](double* g, const double* x, INT n) {
            record(log, 'g', x, n);
            gradient(g, x, n);
        });
}

// The same problem with a combined call of its own, which the minimiser may
// use only when offered says so.
template <class Value, class Gradient>
class LoggedWithCombined final : public Objective {
public:
    LoggedWithCombined(Log& log, Value value, Gradient gradient, bool offered)
        : log_(log), value_(std::move(value)), gradient_(std::move(gradient)), offered_(offered) {}

    double value(const double* x, INT n) override {
        record(log_, 'f', x, n);
        return value_(x, n);
    }
    void gradient(double* g, const double* x, INT n) override {
        record(log_, 'g', x, n);
        gradient_(g, x, n);
    }
    bool has_value_and_gradient() const override { return offered_; }
    double value_and_gradient(double* g, const double* x, INT n) override {
        record(log_, 'b', x, n);
        gradient_(g, x, n);
        return value_(x, n);
    }

private:
    Log& log_;
    Value value_;
    Gradient gradient_;
    bool offered_;
};

}  // namespace polycover::optimizer::call_log
