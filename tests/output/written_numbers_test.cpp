#include "output/written_numbers.h"

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

std::string written_text(double x) {
    std::ostringstream out;
    out.precision(kResultDigits);
    out << x;
    return out.str();
}

TEST(RoundedUpAsWritten, IsTheNextFifteenDigitNumberNotBelow) {
    struct Case {
        double r;
        const char* written;
    };
    const std::vector<Case> cases{
        {0.35355339059327376, "0.353553390593274"},  // rounding to nearest already goes up
        {0.2499999986000013, "0.249999998600002"},   // it would go down
        {0.25, "0.25"},
        {0.9999999999999991, "1"},  // the carry reaches a new leading digit
        {1.234567890123451e17, "1.23456789012346e+17"},
        {3.000000000000001e-300, "3.00000000000001e-300"},
        {-0.2499999986000017, "-0.249999998600001"},  // towards plus infinity
        {-0.2499999986000013, "-0.249999998600001"},
    };
    for (const Case& c : cases) {
        const double up = rounded_up_as_written(c.r);
        EXPECT_EQ(written_text(up), c.written) << c.r;
        EXPECT_GE(up, c.r);
    }
    EXPECT_EQ(rounded_up_as_written(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
}

// Read back, the written radius is never below the radius, and never a full
// unit of its last digit above it.
TEST(RoundedUpAsWritten, ReadsBackNotBelowAndWithinOneUnit) {
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> exponent(-4, 3);
    for (int trial = 0; trial < 2000; ++trial) {
        const double r = std::pow(10.0, exponent(random));
        const std::string text = written_text(rounded_up_as_written(r));
        const double read_back = std::stod(text);
        EXPECT_GE(read_back, r) << text;
        const double unit = std::pow(10.0, std::floor(std::log10(r)) - (kResultDigits - 1));
        EXPECT_LT(read_back - r, unit * (1 + 1e-6)) << text;
    }
}

TEST(AsWritten, IsWhatAResultFileReadsBack) {
    const std::vector<Point> points{{0.1 + 0.2, 1.0 / 3}, {4.485e-08, -2.0 / 3}};
    for (const Point& p : as_written(points)) {
        EXPECT_EQ(p.x, std::stod(written_text(p.x)));
        EXPECT_EQ(p.y, std::stod(written_text(p.y)));
    }
    EXPECT_EQ(as_written(1.0 / 3), 0.333333333333333);
    EXPECT_EQ(as_written(4.485e-08), 4.485e-08);
}

}  // namespace

}  // namespace polycover
