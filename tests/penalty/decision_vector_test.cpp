#include "penalty/decision_vector.h"

#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

// The sites of a raw vector are its whole coordinate pairs: a trailing radius
// entry is not a site, and the old sites are replaced, not appended to.
TEST(DecisionVector, SitesFromTakesTheWholePairs) {
    struct Case {
        const char* name;
        std::vector<double> x;
        long n;
        std::vector<Point> sites;
    };
    const std::vector<Case> cases{
        {"two sites", {1, 2, 3, 4}, 4, {{1, 2}, {3, 4}}},
        {"radius entry after the sites", {1, 2, 3, 4, 0.5}, 5, {{1, 2}, {3, 4}}},
        {"only the first n entries", {1, 2, 3, 4, 5, 6}, 4, {{1, 2}, {3, 4}}},
        {"radius alone", {0.5}, 1, {}},
        {"nothing", {0.5}, 0, {}},
        {"negative count", {0.5}, -3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Point> sites{{9, 9}, {9, 9}, {9, 9}};
        sites_from(c.x.data(), c.n, sites);
        EXPECT_EQ(sites, c.sites);
    }
}

// A bad entry at every position of vectors of either parity, first and last
// included, is found, and one beyond the first n entries is not.
TEST(DecisionVector, AllFiniteLooksAtTheFirstNEntriesOnly) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> x{1, -2, 1e308, 0, -0.0, -1e308, 5e-324};
    for (long n = 0; n <= static_cast<long>(x.size()); ++n) EXPECT_TRUE(all_finite(x.data(), n)) << n;
    for (const double bad : {nan, inf, -inf}) {
        for (std::size_t at = 0; at < x.size(); ++at) {
            std::vector<double> y = x;
            y[at] = bad;
            for (long n = 0; n <= static_cast<long>(y.size()); ++n) {
                EXPECT_EQ(all_finite(y.data(), n), n <= static_cast<long>(at)) << bad << " at " << at << " n " << n;
            }
            EXPECT_FALSE(is_finite(y)) << bad;
        }
        EXPECT_FALSE(is_finite(std::vector<Point>{{0, 0}, {bad, 1}})) << bad;
        EXPECT_FALSE(is_finite(std::vector<Point>{{1, bad}})) << bad;
    }
    EXPECT_TRUE(is_finite(std::vector<Point>{{0, 0}, {1e308, -1e308}}));
}

TEST(DecisionVector, RoundTripWithTheRadiusLast) {
    const std::vector<Point> points{{1, 2}, {3, 4}, {-5, 0.25}};
    EXPECT_EQ(to_decision_vector(points), (std::vector<double>{1, 2, 3, 4, -5, 0.25}));
    const std::vector<double> x = to_decision_vector(points, 0.5);
    EXPECT_EQ(x, (std::vector<double>{1, 2, 3, 4, -5, 0.25, 0.5}));
    EXPECT_EQ(placement_from(x, 3), points);
    EXPECT_EQ(placement_from(x, 2), (std::vector<Point>{{1, 2}, {3, 4}}));
}

}  // namespace

}  // namespace polycover
