#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "optimizer/cg_descent.h"

namespace polycover::optimizer {

namespace {

// Small integers keep every sum exact, so the unrolled kernels must match
// plain loops exactly; n runs over every remainder modulo 5 and over two groups.
std::vector<double> pattern(INT n, int seed) {
    std::vector<double> v(static_cast<std::size_t>(n));
    // Values lie between -5 and 5; seed 1 starts with -2, 5, 1.
    for (INT i = 0; i < n; i++) v[i] = static_cast<double>((i * 7 + seed * 3) % 11) - 5;
    return v;
}

TEST(Kernels, MatchPlainLoopsForEveryRemainder) {
    for (INT n = 0; n <= 12; n++) {
        SCOPED_TRACE(n);
        const std::vector<double> x = pattern(n, 1);
        const std::vector<double> y = pattern(n, 2);
        const auto N = static_cast<std::size_t>(n);

        // Zero is also the answer expected for the empty vectors at n = 0.
        double dot = 0, inf = 0, sq = 0;
        for (std::size_t i = 0; i < N; i++) {
            dot += x[i] * y[i];
            inf = std::fmax(inf, std::fabs(x[i]));
            sq += x[i] * x[i];
        }
        EXPECT_EQ(cg_dot(x.data(), y.data(), n), dot);
        EXPECT_EQ(cg_inf(x.data(), n), inf);

        // 99 lies outside pattern's range, so an element left unwritten shows.
        std::vector<double> out(N, 99);
        cg_copy(out.data(), x.data(), n);
        EXPECT_EQ(out, x);

        std::vector<double> expected(N);
        for (double alpha : {-1.0, 2.5}) {
            SCOPED_TRACE(alpha);
            for (std::size_t i = 0; i < N; i++) expected[i] = x[i] + alpha * y[i];
            cg_step(out.data(), x.data(), y.data(), alpha, n);
            EXPECT_EQ(out, expected);
            // cg_daxpy updates its first argument in place, so out must hold x again.
            out = x;
            cg_daxpy(out.data(), y.data(), alpha, n);
            EXPECT_EQ(out, expected);
        }

        for (std::size_t i = 0; i < N; i++) expected[i] = -3 * x[i];
        out = x;
        // Source and destination are the same array here, so scaling must work in place.
        cg_scale(out.data(), out.data(), -3, n);
        EXPECT_EQ(out, expected);

        std::vector<double> gold(N, 99), d(N, 99), minus_x(N);
        for (std::size_t i = 0; i < N; i++) minus_x[i] = -x[i];
        // With both output pointers null only the sum of squares is wanted.
        EXPECT_EQ(cg_update_2(nullptr, x.data(), nullptr, n), sq);
        EXPECT_EQ(cg_update_2(gold.data(), x.data(), d.data(), n), sq);
        EXPECT_EQ(gold, x);
        EXPECT_EQ(d, minus_x);

        gold.assign(N, 99);
        d.assign(N, 99);
        // No sum of squares is negative, so -1 would show an unwritten result.
        double gnorm2 = -1;
        EXPECT_EQ(cg_update_inf2(gold.data(), x.data(), d.data(), &gnorm2, n), inf);
        EXPECT_EQ(gnorm2, sq);
        EXPECT_EQ(gold, x);
        EXPECT_EQ(d, minus_x);
    }
}

// Rounding aside, the dot product is the plain sum whatever the grouping:
// against a plain loop and against the same pairs in shuffled order it stays
// within the error bound of recursive summation, 2 n eps sum |x_i y_i|, on
// inputs of mixed signs and magnitudes where the grouping does change the
// rounding.
TEST(Kernels, DotIsThePlainSumWithinRoundingInAnyOrder) {
    std::mt19937_64 rng(20270104);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    std::uniform_int_distribution<int> exponent(-20, 20);
    for (INT n : {1L, 4L, 5L, 6L, 11L, 37L, 1000L}) {
        SCOPED_TRACE(n);
        const auto N = static_cast<std::size_t>(n);
        std::vector<double> x(N), y(N);
        for (std::size_t i = 0; i < N; i++) {
            x[i] = std::ldexp(mantissa(rng), exponent(rng));
            y[i] = std::ldexp(mantissa(rng), exponent(rng));
        }
        double plain = 0, magnitude = 0;
        for (std::size_t i = 0; i < N; i++) {
            plain += x[i] * y[i];
            magnitude += std::fabs(x[i] * y[i]);
        }
        const double bound = 2 * static_cast<double>(n) * std::numeric_limits<double>::epsilon() * magnitude;
        const double dot = cg_dot(x.data(), y.data(), n);
        EXPECT_NEAR(dot, plain, bound);

        std::vector<std::size_t> order(N);
        std::iota(order.begin(), order.end(), std::size_t{0});
        for (int shuffle = 0; shuffle < 3; shuffle++) {
            std::shuffle(order.begin(), order.end(), rng);
            std::vector<double> xs(N), ys(N);
            for (std::size_t i = 0; i < N; i++) {
                xs[i] = x[order[i]];
                ys[i] = y[order[i]];
            }
            EXPECT_NEAR(cg_dot(xs.data(), ys.data(), n), dot, bound);
        }
    }
}

}  // namespace

}  // namespace polycover::optimizer
