#include "geometry/nearest_centres.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

// What a scan of every centre gives: the centres at most `reach` away by
// std::hypot, nearest first, equal distances by index.
std::vector<CentreDistance> scanned(const std::vector<Point>& centres, Point p, double reach) {
    std::vector<CentreDistance> near;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const double d = std::hypot(centres[i].x - p.x, centres[i].y - p.y);
        if (d <= reach) near.push_back({d, i});
    }
    std::stable_sort(near.begin(), near.end(),
                     [](const CentreDistance& a, const CentreDistance& b) { return a.distance < b.distance; });
    return near;
}

double scanned_least(const std::vector<Point>& centres, Point p) {
    double least = INFINITY;
    for (const Point& c : centres) least = std::min(least, std::hypot(c.x - p.x, c.y - p.y));
    return least;
}

// Placements where the index's own squared distances rank centres apart
// from std::hypot's or tie them: a fine grid far from the origin (exact
// ties, distances whose squares round together), centres so near the origin
// that their squared distances vanish, repeated centres, random centres,
// and points queried between them, on them and far away.
TEST(NearestCentres, AnswersExactlyAsAScanOfEveryCentre) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::vector<Point>> placements;
    std::vector<Point> grid;
    for (int i = 0; i < 30; ++i) {
        for (int j = 0; j < 30; ++j) grid.emplace_back(1e6 + i * 1e-7, -3e5 + j * 1e-7);
    }
    placements.push_back(grid);
    std::vector<Point> scattered;
    for (int i = 0; i < 2000; ++i) scattered.emplace_back(unit(random), unit(random));
    placements.push_back(scattered);
    placements.push_back({{0.5, 0.5}, {0.5, 0.5}, {0.25, 0.5}, {0.75, 0.5}});
    placements.push_back({{5e-170, 0.0}, {4e-170, 0.0}, {3e-170, 0.0}, {2e-170, 0.0}, {1e-170, 1e-170}});
    for (const std::vector<Point>& centres : placements) {
        const NearestCentres nearest(centres);
        double low_x = INFINITY, low_y = INFINITY, high_x = -INFINITY, high_y = -INFINITY;
        for (const Point& c : centres) {
            low_x = std::min(low_x, c.x), low_y = std::min(low_y, c.y);
            high_x = std::max(high_x, c.x), high_y = std::max(high_y, c.y);
        }
        std::vector<Point> queries(centres.begin(),
                                   centres.begin() + std::min<std::ptrdiff_t>(20, std::ssize(centres)));
        queries.emplace_back(0.0, 0.0);
        for (int i = 0; i < 200; ++i) {
            const double x = low_x + (high_x - low_x) * (1.4 * unit(random) - 0.2);
            const double y = low_y + (high_y - low_y) * (1.4 * unit(random) - 0.2);
            queries.emplace_back(x, y);
        }
        // Midpoints of grid neighbours are equidistant from two or four.
        queries.emplace_back(1e6 + 5.5e-7, -3e5 + 7.5e-7);
        queries.emplace_back(1e6 + 5.5e-7, -3e5 + 7e-7);
        for (const Point& p : queries) {
            const double least = scanned_least(centres, p);
            ASSERT_EQ(nearest.distance(p), least) << p.x << " " << p.y;
            for (const double reach : {least, least * (1 + 1e-12), least + (high_x - low_x) / 10}) {
                const std::vector<CentreDistance> expected = scanned(centres, p, reach);
                const std::vector<CentreDistance> found = nearest.within(p, reach);
                ASSERT_EQ(found.size(), expected.size()) << p.x << " " << p.y << " " << reach;
                for (std::size_t k = 0; k < found.size(); ++k) {
                    EXPECT_EQ(found[k].centre, expected[k].centre);
                    EXPECT_EQ(found[k].distance, expected[k].distance);
                }
            }
        }
    }
}

TEST(NearestCentres, WithoutCentresNothingIsNear) {
    const std::vector<Point> none;
    const NearestCentres nearest(none);
    EXPECT_EQ(nearest.distance({0.0, 0.0}), INFINITY);
    EXPECT_TRUE(nearest.within({0.0, 0.0}, 1.0).empty());
}

}  // namespace

}  // namespace polycover
