#pragma once

// What cg_descent minimises: any cost with its gradient, behind one small
// interface, so that a caller's state travels with the objective instead of
// living in globals the callbacks would have to read.

#include <type_traits>
#include <utility>

namespace polycover::optimizer {

using INT = long;

// x and g have n entries. The minimiser evaluates only at its own trial
// point, never at the caller's x.
class Objective {
public:
    virtual ~Objective() = default;
    virtual double value(const double* x, INT n) = 0;
    virtual void gradient(double* g, const double* x, INT n) = 0;
    // Both at x; the minimiser calls it instead of the two when
    // has_value_and_gradient() is true.
    virtual bool has_value_and_gradient() const { return false; }
    // Gradient first, then value: the order the minimiser uses without it.
    virtual double value_and_gradient(double* g, const double* x, INT n);
    // Asked once before every iteration: true ends the minimisation at the
    // current iterate with CG_STOPPED, so that a caller can cut a long run
    // short without losing the progress made.
    virtual bool stop_requested() const { return false; }

protected:
    // Copies only through a derived type, so that nothing slices.
    Objective() = default;
    Objective(const Objective&) = default;
    Objective& operator=(const Objective&) = default;
};

template <class Value>
concept ValueCallable = std::is_invocable_r_v<double, Value&, const double*, INT>;

template <class Gradient>
concept GradientCallable = std::is_invocable_v<Gradient&, double*, const double*, INT>;

// Wraps any two callables: value(const double* x, INT n) -> double and
// gradient(double* g, const double* x, INT n). Each minimisation calls them
// from the thread that runs it, so callables with state need no locking as
// long as one objective serves one minimisation at a time.
template <ValueCallable Value, GradientCallable Gradient>
class CallableObjective final : public Objective {
public:
    CallableObjective(Value value, Gradient gradient) : value_(std::move(value)), gradient_(std::move(gradient)) {}

    double value(const double* x, INT n) override { return value_(x, n); }
    void gradient(double* g, const double* x, INT n) override { gradient_(g, x, n); }

private:
    Value value_;
    Gradient gradient_;
};

template <ValueCallable Value, GradientCallable Gradient>
CallableObjective<Value, Gradient> make_objective(Value value, Gradient gradient) {
    return CallableObjective<Value, Gradient>(std::move(value), std::move(gradient));
}

}  // namespace polycover::optimizer
