// Descent optimizer against liblbfgs (its default settings, memory 11), both
// stopped once max |g_i| <= 1e-8, on standard smooth test problems.
//
// Run: scripts/bench --benchmark_filter=Optimizer
//   or ninja -C build bench_optimizer && build/bench/bench_optimizer
//
// Google Benchmark times each solve; the counters give the cost and gradient
// evaluations of one solve. After the runs a table lists, per problem, the
// evaluation counts and the ratios cg_descent / liblbfgs (each liblbfgs
// evaluation computes cost and gradient together).

#include <lbfgs.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "../tests/optimizer/problems.h"
#include "optimizer/cg_user.h"

namespace polycover {

namespace {

using optimizer::INT;
namespace problems = optimizer::problems;

// Used twice: cg_descent takes it as an argument and lbfgs_progress compares against it, so one
// edit moves both solvers and their counts stay comparable.
constexpr double kGradTol = 1e-8;

// Cost and gradient are separate plain functions, so each solver can combine them its own way. The
// dimension is not stored: it is the length of start, which the solvers copy and never modify.
struct Problem {
    std::string name;
    double (*value)(const double* x, INT n);
    void (*grad)(double* g, const double* x, INT n);
    std::vector<double> start;
};

// The number in a name is the dimension. Names must be unique, because the measured times are
// later looked up by them.
std::vector<Problem> problem_set() {
    return {
        {"rosenbrock_2", problems::rosenbrock_value, problems::rosenbrock_grad, problems::rosenbrock_start(2)},
        {"rosenbrock_100", problems::rosenbrock_value, problems::rosenbrock_grad, problems::rosenbrock_start(100)},
        {"rosenbrock_1000", problems::rosenbrock_value, problems::rosenbrock_grad, problems::rosenbrock_start(1000)},
        {"quadratic_100", problems::quadratic_value, problems::quadratic_grad, std::vector<double>(100, 3.0)},
        {"powell_100", problems::powell_value, problems::powell_grad, problems::powell_start(100)},
    };
}

// What both solvers are reduced to for comparison. The meaning of status depends on the solver,
// while gnorm is recomputed at the returned point in the same way for both.
struct Outcome {
    int status = 0;
    long cost_evaluations = 0;
    long gradient_evaluations = 0;
    double gnorm = 0;
};

Outcome solve_cg(const Problem& p) {
    std::vector<double> x = p.start;
    optimizer::DescentStatistics stats{};
    auto objective = optimizer::make_objective(p.value, p.grad);
    Outcome o;
    o.status =
        optimizer::cg_descent(x.data(), static_cast<INT>(x.size()), &stats, nullptr, kGradTol, objective, nullptr);
    o.cost_evaluations = stats.cost_evaluations;
    o.gradient_evaluations = stats.gradient_evaluations;
    // The final gradient is evaluated after the counts have been copied and through p.grad
    // directly, so this check adds nothing to the reported evaluations.
    std::vector<double> g(x.size());
    p.grad(g.data(), x.data(), static_cast<INT>(x.size()));
    o.gnorm = problems::max_abs(g);
    return o;
}

// Travels through liblbfgs as its untyped instance pointer. It borrows the problem, and lives on
// the stack of solve_lbfgs for the length of one run.
struct LbfgsRun {
    const Problem* problem;
    long evaluations;
};

// One call runs the gradient and the cost function once each but counts as a single evaluation;
// print_ratios makes up for that with a factor of 2. Passing x and g straight on relies on
// lbfgsfloatval_t being double.
lbfgsfloatval_t lbfgs_evaluate(void* instance, const lbfgsfloatval_t* x, lbfgsfloatval_t* g, const int n,
                               const lbfgsfloatval_t) {
    auto* run = static_cast<LbfgsRun*>(instance);
    run->evaluations++;
    run->problem->grad(g, x, n);
    return run->problem->value(x, n);
}

// Stops liblbfgs on the same maximum-norm test that cg_descent uses.
int lbfgs_progress(void*, const lbfgsfloatval_t*, const lbfgsfloatval_t* g, const lbfgsfloatval_t,
                   const lbfgsfloatval_t, const lbfgsfloatval_t, const lbfgsfloatval_t, int n, int, int) {
    double gnorm = 0;
    for (int i = 0; i < n; i++) gnorm = std::max(gnorm, std::fabs(g[i]));
    // A nonzero return ends the run and becomes the result of lbfgs(), so true arrives as 1, which
    // is LBFGS_STOP. That is the status of a run that met the tolerance, not a failure.
    return gnorm <= kGradTol;
}

Outcome solve_lbfgs(const Problem& p) {
    const int n = static_cast<int>(p.start.size());
    // liblbfgs may be built to need aligned vectors, so x comes from its own allocator and must go
    // back through lbfgs_free, after the last use of x below.
    lbfgsfloatval_t* x = lbfgs_malloc(n);
    std::copy(p.start.begin(), p.start.end(), x);
    lbfgs_parameter_t param;
    lbfgs_parameter_init(&param);
    param.m = 11;
    // The library's own test scales the gradient's norm by that of x, so a positive epsilon could
    // end the run at a different accuracy from cg_descent's.
    param.epsilon = 0;  // only the progress test stops
    LbfgsRun run{&p, 0};
    lbfgsfloatval_t fx = 0;
    Outcome o;
    o.status = lbfgs(n, x, &fx, lbfgs_evaluate, lbfgs_progress, &run, &param);
    o.cost_evaluations = o.gradient_evaluations = run.evaluations;
    std::vector<double> g(p.start.size());
    p.grad(g.data(), x, n);
    o.gnorm = problems::max_abs(g);
    lbfgs_free(x);
    return o;
}

// Keeps the mean real time per solve of each benchmark for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    // The base class still prints the console table. Aggregate rows are skipped, and a later run
    // of the same name replaces the earlier time.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    const std::map<std::string, double>& times() const { return times_; }

private:
    std::map<std::string, double> times_;
};

// The benchmark runs long after this function returns and holds p by reference, so the problem
// must outlive RunSpecifiedBenchmarks; solve is copied. print_ratios rebuilds the name given here
// to find the time, so the two spellings must agree.
template <class Solve>
void register_solver(const char* solver, const Problem& p, Solve solve) {
    benchmark::RegisterBenchmark((std::string("Optimizer/") + solver + "/" + p.name).c_str(),
                                 [&p, solve](benchmark::State& state) {
                                     // Declared outside the loop so that the counters can be read
                                     // from the last solve once timing has ended.
                                     Outcome o;
                                     for (auto _ : state) {
                                         o = solve(p);
                                         benchmark::DoNotOptimize(o);
                                     }
                                     state.counters["cost_evaluations"] = static_cast<double>(o.cost_evaluations);
                                     state.counters["gradient_evaluations"] =
                                         static_cast<double>(o.gradient_evaluations);
                                     state.counters["status"] = o.status;
                                     state.counters["gnorm"] = o.gnorm;
                                 })
        ->Unit(benchmark::kMicrosecond);
}

// Takes a copy because it sorts, and needs at least one value. Five values give m = 2 and the
// result v[2]; four give the mean of v[1] and v[2].
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Solves every problem once more, untimed, for the counts. These columns are therefore filled even
// for benchmarks that a filter left out; only the time ratio depends on what was run.
void print_ratios(const std::vector<Problem>& set, const std::map<std::string, double>& times) {
    std::printf("\n%-16s %6s %6s %6s %6s %8s %8s %8s %8s %8s %8s\n", "problem", "cg st", "cg nf", "cg ng", "lb st",
                "lb evals", "nf ratio", "ng ratio", "calls r.", "cg gnorm", "time r.");
    std::vector<double> nf_ratios, ng_ratios, call_ratios, time_ratios;
    for (const Problem& p : set) {
        const Outcome cg = solve_cg(p);
        const Outcome lb = solve_lbfgs(p);
        // For example, 30 cost and 20 gradient evaluations against 25 combined ones give 30/25 =
        // 1.2 here, 20/25 = 0.8 for gradients and 50/50 = 1 for calls.
        const double nf_ratio = static_cast<double>(cg.cost_evaluations) / static_cast<double>(lb.cost_evaluations);
        const double ng_ratio =
            static_cast<double>(cg.gradient_evaluations) / static_cast<double>(lb.gradient_evaluations);
        // Callback invocations: liblbfgs calls one combined evaluation.
        const double call_ratio = static_cast<double>(cg.cost_evaluations + cg.gradient_evaluations) /
                                  static_cast<double>(2 * lb.cost_evaluations);
        nf_ratios.push_back(nf_ratio);
        ng_ratios.push_back(ng_ratio);
        call_ratios.push_back(call_ratio);
        const auto tc = times.find("Optimizer/cg_descent/" + p.name);
        const auto tl = times.find("Optimizer/liblbfgs/" + p.name);
        // Stays NAN when either solver's benchmark was not run. Such a problem is kept out of
        // time_ratios, since a NAN would upset the sort in median.
        double time_ratio = NAN;
        if (tc != times.end() && tl != times.end()) {
            time_ratio = tc->second / tl->second;
            time_ratios.push_back(time_ratio);
        }
        std::printf("%-16s %6d %6ld %6ld %6d %8ld %8.3f %8.3f %8.3f %8.1e %8.3f\n", p.name.c_str(), cg.status,
                    cg.cost_evaluations, cg.gradient_evaluations, lb.status, lb.cost_evaluations, nf_ratio, ng_ratio,
                    call_ratio, cg.gnorm, time_ratio);
    }
    // The first three lists have one entry per problem, but time_ratios can be empty, which median
    // cannot take.
    std::printf("%-16s %6s %6s %6s %6s %8s %8.3f %8.3f %8.3f %8s %8.3f\n", "median", "", "", "", "", "",
                median(nf_ratios), median(ng_ratios), median(call_ratios), "",
                time_ratios.empty() ? NAN : median(time_ratios));
    std::printf(
        "cg st: cg_descent status (0 converged); lb st: liblbfgs status (%d: stopped by the max-norm test)\n"
        "ratios are cg_descent / liblbfgs; calls r. counts callback invocations\n",
        LBFGS_STOP);
}

}  // namespace

}  // namespace polycover

int main(int argc, char** argv) {
    using namespace polycover;
    // The registered benchmarks refer to these elements, so the vector must stay alive and
    // unchanged until the runs are over.
    const std::vector<Problem> set = problem_set();
    for (const Problem& p : set) {
        register_solver("cg_descent", p, solve_cg);
        register_solver("liblbfgs", p, solve_lbfgs);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    // Fills the reporter's times, so it has to come before print_ratios reads them.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    print_ratios(set, reporter.times());
    return 0;
}
