/*
 * Checks the two step formulas of the line search, cg_cubic and cg_secant, on data whose answers
 * are known in closed form. Cubic supplies values, slopes and the exact minimiser; the tables of
 * degenerate and secant cases carry answers worked out by hand.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "optimizer/cg_descent.h"

namespace polycover::optimizer {

namespace {

// p(t) = c3 t^3 + c2 t^2 + c1 t with a local minimiser where p' = 0 and p'' > 0.
struct Cubic {
    double c3, c2, c1;
    double value(double t) const { return ((c3 * t + c2) * t + c1) * t; }
    double slope(double t) const { return (3 * c3 * t + 2 * c2) * t + c1; }
    double local_minimiser() const {
        // Without a cubic term p' is a line, and its zero is a minimum only for c2 > 0. {0, 2, -3}
        // gives 3 / 4 = 0.75.
        if (c3 == 0) return -c1 / (2 * c2);
        const double r = std::sqrt(c2 * c2 - 3 * c3 * c1);
        // At this root p'' = 2r, so the plus sign picks the minimum for either sign of c3: {1, -3,
        // 0} gives r = 3 and (3 + 3) / 3 = 2.
        return (-c2 + r) / (3 * c3);
    }
};

struct CubicCase {
    const char* name;
    Cubic p;
    double a, b;
};

// The interpolating cubic of values and slopes at two points is p itself, so
// cg_cubic must return p's local minimiser, whichever end comes first.
TEST(Cubic, ReturnsTheLocalMinimiserOfAnInterpolatedCubic) {
    const std::vector<CubicCase> cases{
        {"minimiser inside", {1, -3, 0}, 0.5, 3},  // minimiser 2
        {"minimiser beyond b", {1, -3, 0}, 0.5, 1.5},
        {"minimiser before a", {1, -3, 0}, 2.5, 4},
        {"negative leading term", {-1, 3, 0}, -1, 1},  // minimiser 0
        {"parabola", {0, 2, -3}, 0, 5},                // minimiser 0.75
        {"wide scale", {1e-3, -30, 5}, 0, 1e4},
    };
    for (const auto& c : cases) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (reversed ? ", b first" : ""));
            const double a = reversed ? c.b : c.a;
            const double b = reversed ? c.a : c.b;
            const double t = cg_cubic(a, c.p.value(a), c.p.slope(a), b, c.p.value(b), c.p.slope(b));
            const double expected = c.p.local_minimiser();
            // Relative for large answers, absolute near 0: the wide-scale case expects about 2e4,
            // so it may be off by about 2e-5.
            EXPECT_NEAR(t, expected, 1e-9 * (1 + std::fabs(expected)));
        }
    }
}

struct DegenerateCase {
    const char* name;
    double a, fa, da, b, fb, db;
    double expected;
};

TEST(Cubic, DegenerateDataFallsBackToTheSecantOrMinusOne) {
    // Equal slopes leave the secant without a zero, so -1 is the answer expected; that covers the
    // flat data too.
    const std::vector<DegenerateCase> cases{
        {"b equal to a returns a", 2, 1, -1, 2, 5, 3, 2},
        // v = 0, v^2 - da db < 0: the zero of the slopes' line, 1 - 1 / (2 - 1).
        {"no real minimiser, |db| > |da|", 1, 0, 1, 2, 1, 2, 0},
        {"no real minimiser, |da| > |db|", 1, 1, 2, 2, 2, 1, 3},
        {"no real minimiser, equal slopes", 0, 0, 1, 1, 0.5, 1, -1},
        {"flat data", 0, 1, 0, 1, 1, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(cg_cubic(c.a, c.fa, c.da, c.b, c.fb, c.db), c.expected);
    }
}

struct SecantCase {
    const char* name;
    double a, b, da, db;
    double expected;
};

TEST(Secant, ZeroOfTheLineThroughTheSlopes) {
    // The zero is a - da (b - a) / (db - da): the second case gives 1 + 3 * 1 / 2 = 2.5, beyond b.
    const std::vector<SecantCase> cases{
        {"opposite slopes", 0, 4, -1, 3, 1},
        {"both negative, steeper at a", 1, 2, -3, -1, 2.5},
        {"both negative, steeper at b", 1, 2, -1, -3, 0.5},
        {"equal slopes", 0, 1, -2, -2, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(cg_secant(c.a, c.b, c.da, c.db), c.expected);
    }
}

}  // namespace

}  // namespace polycover::optimizer
