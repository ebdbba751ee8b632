#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "clipping/clip.h"
#include "geometry/point.h"
#include "problem/region.h"
#include "problem/state.h"
#include "voronoi/generate_diagram.h"

namespace polycover {

// The bundled example regions.
inline const std::vector<std::string>& bundled_regions() {
    static const std::vector<std::string> names{"Square",     "Rectangle",   "Triangle", "LShape",
                                                "SquareHole", "SquareHoles", "Irregular"};
    return names;
}

// Loads a bundled region, sets the constraint flag and seeds every engine
// deterministically; restores the defaults afterwards.
class RegionScope {
public:
    RegionScope(const std::string& name, bool constraint, std::uint64_t seed = 12345) {
        DATA_DIR = POLYCOVER_DATA_DIR;
        Region = name;
        CONSTRAINT = constraint;
        SEED = seed;
        SEED_COUNTER = 0;
        input_files(border, holes, name);
    }
    ~RegionScope() {
        SEED.reset();
        SEED_COUNTER = 0;
        CONSTRAINT = true;
        R = 0.0;
    }
    RegionScope(const RegionScope&) = delete;
    RegionScope& operator=(const RegionScope&) = delete;
};

inline bool inside_region(const Point& p) {
    if (!p.is_in_polygon(border)) return false;
    return std::none_of(holes.begin(), holes.end(), [&](const Polygon& h) { return p.is_in_polygon(h); });
}

// Largest distance from a centre to a vertex of its own clipped cell,
// computed straight from the diagram and the clipping.
inline double cell_vertex_radius(const std::vector<Point>& points) {
    const auto cells = Clip(generate_diagram(points).result(), border, holes).clip();
    double radius = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (const Point& v : cells.at(i)) radius = std::max(radius, points[i].getDistance(v));
    }
    return radius;
}

// Sampling oracle independent of the diagram: every grid point of the region
// lies within r of some centre.
inline ::testing::AssertionResult samples_covered(const std::vector<Point>& points, double r, int grid = 60) {
    const double slack = 1e-9 * std::max(1.0, r);
    for (int i = 0; i <= grid; ++i) {
        for (int j = 0; j <= grid; ++j) {
            const Point p(x_min + (x_max - x_min) * i / grid, y_min + (y_max - y_min) * j / grid);
            if (!inside_region(p)) continue;
            double nearest = INFINITY;
            for (const Point& c : points) nearest = std::min(nearest, c.getDistance(p));
            if (nearest > r + slack) {
                return ::testing::AssertionFailure()
                       << "(" << p.x << ", " << p.y << ") is " << nearest << " from the nearest centre, radius " << r;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The covering check used throughout: the cell-vertex test and the sampling
// oracle, and under CONSTRAINT every centre inside the region (or on its
// boundary to within 1e-9).
inline ::testing::AssertionResult covers(const std::vector<Point>& points, double r) {
    if (!std::isfinite(r)) return ::testing::AssertionFailure() << "radius " << r;
    const double slack = 1e-9 * std::max(1.0, r);
    if (points.size() > 1) {
        const double needed = cell_vertex_radius(points);
        if (needed > r + slack) return ::testing::AssertionFailure() << "cells need " << needed << " > " << r;
    }
    if (CONSTRAINT) {
        for (const Point& c : points) {
            if (inside_region(c)) continue;
            bool on_boundary = false;
            auto near_edges = [&](const Polygon& poly) {
                for (std::size_t j = 0; j < poly.size(); ++j) {
                    const Point a = poly[j], b = poly[(j + 1) % poly.size()];
                    const Point d = b - a;
                    const double t = std::clamp((c - a).dot(d) / d.dot(d), 0.0, 1.0);
                    if (c.getDistance(a + t * d) <= 1e-9) on_boundary = true;
                }
            };
            near_edges(border);
            for (const Polygon& h : holes) near_edges(h);
            if (!on_boundary) return ::testing::AssertionFailure() << "centre (" << c.x << ", " << c.y << ") outside";
        }
    }
    return samples_covered(points, r);
}

}  // namespace polycover
