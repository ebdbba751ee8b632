#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "call_log.h"
#include "optimizer/cg_user.h"
#include "problems.h"

#if defined(__SANITIZE_ADDRESS__)
// Let the refused giant allocation below come back as null instead of
// aborting the test binary.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

namespace {

using namespace CG_DESCENT;

std::vector<double> run(std::vector<double> x, const cg_parameter* p, cg_valgrad_fn valgrad, double* Work = nullptr)
{
    call_log::reset(problems::rosenbrock_value, problems::rosenbrock_grad);
    const int status = cg_descent(x.data(), static_cast<INT>(x.size()), nullptr, p, 1e-8, call_log::value,
                                  call_log::grad, valgrad, Work);
    EXPECT_EQ(status, CG_CONVERGED);
    return x;
}

TEST(DescentCallbacks, AreCalledOnTheTrialArrayNeverOnTheCallersX)
{
    std::vector<double> x = problems::rosenbrock_start(6);
    call_log::reset(problems::rosenbrock_value, problems::rosenbrock_grad);
    ASSERT_EQ(cg_descent(x.data(), 6, nullptr, nullptr, 1e-8, call_log::value, call_log::grad, nullptr, nullptr),
              CG_CONVERGED);
    const double* trial = call_log::calls.front().array;
    for (const auto& call : call_log::calls) {
        EXPECT_NE(call.array, x.data());
        EXPECT_EQ(call.array, trial);
    }
    // The first evaluation is the start point, gradient first.
    EXPECT_EQ(call_log::calls[0].kind, 'g');
    EXPECT_EQ(call_log::calls[1].kind, 'f');
    EXPECT_EQ(call_log::calls[0].x, problems::rosenbrock_start(6));
}

// The combined callback replaces exactly the gradient-then-value pairs on one
// point; the run itself is unchanged, bit for bit.
TEST(DescentCallbacks, CombinedCallbackReplacesGradientThenValuePairs)
{
    const std::vector<double> separate = run(problems::rosenbrock_start(4), nullptr, nullptr);
    const std::vector<call_log::Call> separate_calls = call_log::calls;
    const std::vector<double> combined = run(problems::rosenbrock_start(4), nullptr, call_log::valgrad);
    EXPECT_EQ(separate, combined);

    std::vector<call_log::Call> expanded;
    for (const auto& call : call_log::calls) {
        if (call.kind == 'b') {
            expanded.push_back({'g', call.array, call.x});
            expanded.push_back({'f', call.array, call.x});
        } else {
            expanded.push_back(call);
        }
    }
    ASSERT_EQ(expanded.size(), separate_calls.size());
    for (std::size_t i = 0; i < expanded.size(); i++) {
        EXPECT_EQ(expanded[i].kind, separate_calls[i].kind) << i;
        EXPECT_EQ(expanded[i].x, separate_calls[i].x) << i;
    }
    EXPECT_GT(std::count_if(call_log::calls.begin(), call_log::calls.end(), [](const auto& c) { return c.kind == 'b'; }),
              0);
}

struct WorkCase {
    INT n;
    int memory;
};

// A caller's work block of exactly the documented length (the sanitizer
// build catches any access beyond it), filled with NaN so that nothing may
// rely on zeroed memory, gives the same run as the internal block.
TEST(DescentWork, CallerBlockOfTheDocumentedLengthGivesTheSameRun)
{
    for (const WorkCase c : {WorkCase{3, 11}, WorkCase{6, 11}, WorkCase{20, 11}, WorkCase{20, 5}, WorkCase{20, 40}}) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " memory " << c.memory);
        cg_parameter p;
        cg_default(&p);
        p.memory = c.memory;
        const std::vector<double> internal = run(problems::rosenbrock_start(c.n), &p, nullptr);
        std::vector<double> work(static_cast<std::size_t>(cg_work_length(c.n, c.memory)),
                                 std::numeric_limits<double>::quiet_NaN());
        EXPECT_EQ(run(problems::rosenbrock_start(c.n), &p, nullptr, work.data()), internal);
    }
}

TEST(DescentWork, LengthIsFourVectorsPlusTwoRowsAndOneEntryPerPair)
{
    EXPECT_EQ(cg_work_length(100, 11), 4 * 100 + 2 * 11 * 101);
    EXPECT_EQ(cg_work_length(5, 11), 4 * 5 + 2 * 5 * 6);
}

TEST(DescentWork, AllocationFailureReturns10WithoutEvaluating)
{
    for (INT n : {INT{1} << 50, std::numeric_limits<INT>::max() / 2}) {
        SCOPED_TRACE(n);
        double x[1] = {1};
        cg_stats stats{};
        call_log::reset(problems::quadratic_value, problems::quadratic_grad);
        EXPECT_EQ(cg_descent(x, n, &stats, nullptr, 1e-8, call_log::value, call_log::grad, nullptr, nullptr),
                  CG_NO_MEMORY);
        EXPECT_TRUE(call_log::calls.empty());
        EXPECT_EQ(x[0], 1);
    }
}

}  // namespace
