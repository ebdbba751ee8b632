#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/point.h"
#include "output/result_files.h"
#include "problem/random.h"
#include "problem/region.h"
#include "problem/reporter.h"
#include "problem/run_context.h"
#include "regionio/tagged_reader.h"
#include "search/search_context.h"
#include "support/coverage_oracle.h"
#include "support/file_problems.h"
#include "support/files.h"

namespace polycover {

namespace search_test {

// The bundled example regions.
inline constexpr std::array<const char*, 7> kBundledRegions{"Square",     "Rectangle",   "Triangle", "LShape",
                                                            "SquareHole", "SquareHoles", "Irregular"};

inline Region bundled_region(const std::string& name, bool constrained) {
    return read_region_file(region_file_path(POLYCOVER_DATA_DIR, name), constrained).region;
}

// Keeps the events a search reports.
class RecordingReporter final : public Reporter {
public:
    void report(const SearchEvent& event) override { events.push_back(event); }

    std::size_t count(SearchEvent::Kind kind) const {
        return static_cast<std::size_t>(
            std::count_if(events.begin(), events.end(), [&](const SearchEvent& event) { return event.kind == kind; }));
    }

    std::vector<SearchEvent> events;
};

// One search on a bundled region, its seeds fixed so that a failing case
// replays. Built in place: the context refers to the members before it.
struct SearchSetup {
    SearchSetup(const std::string& name, bool constrained, std::uint64_t seed = 12345)
        : region(bundled_region(name, constrained)), seeds(seed), context(region, seeds, reporter) {}
    SearchSetup(const SearchSetup&) = delete;
    SearchSetup& operator=(const SearchSetup&) = delete;

    const Region region;
    SeedSequence seeds;
    RecordingReporter reporter;
    SearchContext context;
};

// The context of one run bounded to one cycle, with its own results
// directory, seed sequence and reporter.
struct OneCycleRun {
    OneCycleRun(const std::string& region_name, std::uint64_t seed)
        : seeds(seed),
          files(dir.path().string(), region_name, {}, test_support::fail_on_file_problem()),
          context{.run = 0,
                  .start = std::chrono::steady_clock::now(),
                  .max_cycles = 1,
                  .seeds = seeds,
                  .files = &files,
                  .reporter = reporter} {}
    OneCycleRun(const OneCycleRun&) = delete;
    OneCycleRun& operator=(const OneCycleRun&) = delete;

    test_support::TempDir dir;
    SeedSequence seeds;
    RecordingReporter reporter;
    const ResultFiles files;
    RunContext context;
};

// Containment straight from the polygons: in the border and in no hole.
inline bool inside_region(const Region& region, const Point& p) {
    if (!p.is_in_polygon(region.border())) return false;
    return std::none_of(region.holes().begin(), region.holes().end(),
                        [&](const Polygon& h) { return p.is_in_polygon(h); });
}

// The exact covering radius of the placement, by a route independent of the
// solver's diagram and clipper; infinite for no centres.
inline double cell_vertex_radius(const Region& region, const std::vector<Point>& points) {
    if (points.empty()) return std::numeric_limits<double>::infinity();
    return test_support::brute_force_covering_radius(region.border(), region.holes(), points).radius;
}

// Sampling oracle independent of the diagram: every grid point of the region
// lies within r of some centre.
inline ::testing::AssertionResult samples_covered(const Region& region, const std::vector<Point>& points, double r,
                                                  int grid = 60) {
    const double slack = 1e-9 * std::max(1.0, r);
    const BoundingBox& box = region.box();
    for (int i = 0; i <= grid; ++i) {
        for (int j = 0; j <= grid; ++j) {
            const Point p(box.left + (box.right - box.left) * i / grid, box.bottom + (box.top - box.bottom) * j / grid);
            if (!inside_region(region, p)) continue;
            double nearest = INFINITY;
            for (const Point& c : points) nearest = std::min(nearest, c.distance(p));
            if (nearest > r + slack) {
                return ::testing::AssertionFailure()
                       << "(" << p.x << ", " << p.y << ") is " << nearest << " from the nearest centre, radius " << r;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// True when c lies within 1e-9 of an edge of the border or of a hole.
inline bool on_boundary(const Region& region, const Point& c) {
    auto near_edges = [&](const Polygon& poly) {
        for (std::size_t j = 0; j < poly.size(); ++j) {
            const Point a = poly[j], b = poly[(j + 1) % poly.size()];
            const Point d = b - a;
            const double t = std::clamp((c - a).dot(d) / d.dot(d), 0.0, 1.0);
            if (c.distance(a + t * d) <= 1e-9) return true;
        }
        return false;
    };
    return near_edges(region.border()) || std::any_of(region.holes().begin(), region.holes().end(), near_edges);
}

// The covering check used throughout: the cell-vertex test and the sampling
// oracle, and under the constraint every centre inside the region (or on its
// boundary to within 1e-9).
inline ::testing::AssertionResult covers(const Region& region, const std::vector<Point>& points, double r) {
    if (!std::isfinite(r)) return ::testing::AssertionFailure() << "radius " << r;
    const double slack = 1e-9 * std::max(1.0, r);
    if (points.size() > 1) {
        const double needed = cell_vertex_radius(region, points);
        if (needed > r + slack) return ::testing::AssertionFailure() << "cells need " << needed << " > " << r;
    }
    if (region.constrained()) {
        for (const Point& c : points) {
            if (!inside_region(region, c) && !on_boundary(region, c)) {
                return ::testing::AssertionFailure() << "centre (" << c.x << ", " << c.y << ") outside";
            }
        }
    }
    return samples_covered(region, points, r);
}

}  // namespace search_test

}  // namespace polycover
