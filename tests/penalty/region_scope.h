#pragma once

#include <algorithm>
#include <vector>

#include "geometry/point.h"
#include "problem/random.h"
#include "problem/state.h"

// Installs a region, radius and flags for one test and restores the previous
// process-wide state afterwards, so tests never see each other's globals.
class RegionScope {
public:
    RegionScope(Polygon outer, std::vector<Polygon> inner, double radius, bool constraint = true)
        : mBorder(border), mHoles(holes), mBorders(borders), mNeighbors(neighbors), mR(R),
          mConstraint(CONSTRAINT), mPenaltyIndex(penalty_index), mBox{x_min, x_max, y_min, y_max} {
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
        border = mBorder;
        holes = mHoles;
        borders = mBorders;
        neighbors = mNeighbors;
        R = mR;
        CONSTRAINT = mConstraint;
        penalty_index = mPenaltyIndex;
        x_min = mBox[0];
        x_max = mBox[1];
        y_min = mBox[2];
        y_max = mBox[3];
    }

private:
    Polygon mBorder;
    std::vector<Polygon> mHoles;
    std::vector<std::vector<Polygon>> mBorders;
    std::vector<std::vector<int>> mNeighbors;
    double mR;
    bool mConstraint;
    double mPenaltyIndex;
    double mBox[4];
};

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
