#pragma once

#include <algorithm>
#include <vector>

#include "geometry/point.h"
#include "problem/random.h"
#include "problem/state.h"
#include "support/problem_state.h"

namespace polycover {

// Installs a region, radius and flags for one test and restores the previous
// process-wide state afterwards (the penalty's own state included), so tests
// never see each other's globals.
class RegionScope {
public:
    RegionScope(Polygon outer, std::vector<Polygon> inner, double radius, bool constraint = true)
        : mBorders(borders), mNeighbors(neighbors), mPenaltyIndex(penalty_index) {
        border = std::move(outer);
        holes = std::move(inner);
        R = radius;
        CONSTRAINT = constraint;
        borders.clear();
        x_min = y_min = 1e300;
        x_max = y_max = -1e300;
        for (const Point& p : border) {
            x_min = std::min(x_min, p.x);
            x_max = std::max(x_max, p.x);
            y_min = std::min(y_min, p.y);
            y_max = std::max(y_max, p.y);
        }
    }
    RegionScope(const RegionScope&) = delete;
    RegionScope& operator=(const RegionScope&) = delete;
    ~RegionScope() {
        borders = mBorders;
        neighbors = mNeighbors;
        penalty_index = mPenaltyIndex;
    }

private:
    test_support::ProblemStateGuard mProblem;
    std::vector<std::vector<Polygon>> mBorders;
    std::vector<std::vector<int>> mNeighbors;
    double mPenaltyIndex;
};

// The gradient a callback writes for x, in an array as long as x unless
// `size` asks for more (entries it must leave alone start at -7).
inline std::vector<double> gradient_of(void (*grad)(double*, double*, long), std::vector<double> x,
                                       std::size_t size = 0) {
    std::vector<double> g(std::max(size, x.size()), -7.0);
    grad(g.data(), x.data(), static_cast<long>(x.size()));
    return g;
}

inline const Polygon kUnitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
inline const std::vector<Polygon> kTwoHoles{{{0.2, 0.2}, {0.35, 0.2}, {0.35, 0.35}, {0.2, 0.35}},
                                            {{0.55, 0.6}, {0.8, 0.55}, {0.7, 0.8}}};

// n points of the current region (inside the border, in no hole), drawn from a
// fixed seed so that a failing case can be replayed.
inline std::vector<Point> seeded_points(int n, std::uint64_t seed) {
    MinStdRandom rng(seed);
    std::vector<Point> points;
    while (static_cast<int>(points.size()) < n) {
        const Point p(rng.uniform(x_min, x_max), rng.uniform(y_min, y_max));
        if (!p.is_in_polygon(border)) continue;
        if (std::any_of(holes.begin(), holes.end(), [&](const Polygon& h) { return p.is_in_polygon(h); })) continue;
        points.push_back(p);
    }
    return points;
}

// Decision vector of a placement, optionally followed by a radius entry.
inline std::vector<double> decision_vector(const std::vector<Point>& points) {
    std::vector<double> x;
    for (const Point& p : points) {
        x.push_back(p.x);
        x.push_back(p.y);
    }
    return x;
}

inline std::vector<double> decision_vector(const std::vector<Point>& points, double radius) {
    std::vector<double> x = decision_vector(points);
    x.push_back(radius);
    return x;
}

}  // namespace polycover
