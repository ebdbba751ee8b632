/*
 * Checks close_pairs against a plain double loop on seeded random grid points. Both lists are
 * sorted by the same index order before being compared entry by entry, so the order in which
 * close_pairs returns its pairs does not matter, but a missing, extra or repeated pair fails.
 */
#include "geometry/close_pairs.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

// Every pair closer than the spacing, by looking at all of them.
std::vector<ClosePair> all_close_pairs(const std::vector<Point>& points, std::size_t fixed, double spacing) {
    std::vector<ClosePair> pairs;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Keeps i < j and skips pairs whose indices are both below fixed; with 60 points and fixed
        // 60 no pair is left.
        for (std::size_t j = std::max(i + 1, fixed); j < points.size(); ++j) {
            const double d = points[i].distance(points[j]);
            // Strict, so spacing 0 gives no pairs even where points coincide.
            if (d < spacing) pairs.push_back({i, j, d});
        }
    }
    return pairs;
}

bool before(const ClosePair& a, const ClosePair& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
}

TEST(ClosePairs, FindsExactlyThePairsAllPairsFind) {
    struct Case {
        int points;
        std::size_t fixed;
        double spacing;
    };
    // Points on a coarse grid repeat x values and distances, where a sweep
    // along x would lose a pair first.
    for (const Case& c :
         {Case{40, 0, 0.1}, Case{40, 5, 0.2}, Case{200, 30, 0.05}, Case{60, 60, 0.3}, Case{10, 2, 0.0}}) {
        SCOPED_TRACE(testing::Message() << c.points << " points, " << c.fixed << " fixed, spacing " << c.spacing);
        // Seeding with the point count gives both 40-point cases the same points.
        std::mt19937_64 engine(static_cast<std::uint64_t>(c.points));
        std::uniform_int_distribution<int> grid(0, 20);
        std::vector<Point> points;
        for (int i = 0; i < c.points; ++i) points.emplace_back(grid(engine) / 20.0, grid(engine) / 20.0);
        std::vector<ClosePair> found = close_pairs(points, c.fixed, c.spacing);
        std::vector<ClosePair> expected = all_close_pairs(points, c.fixed, c.spacing);
        std::sort(found.begin(), found.end(), before);
        std::sort(expected.begin(), expected.end(), before);
        // Must stop the test on a mismatch, since the loop indexes expected by found's size.
        ASSERT_EQ(found.size(), expected.size());
        for (std::size_t k = 0; k < found.size(); ++k) {
            EXPECT_EQ(found[k].first, expected[k].first);
            EXPECT_EQ(found[k].second, expected[k].second);
            EXPECT_EQ(found[k].distance, expected[k].distance);
        }
    }
}

}  // namespace

}  // namespace polycover
