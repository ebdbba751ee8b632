#pragma once

// Regions with notches and holes, and seeded cells in them, on which the
// constrained covering circle is checked.

#include <random>
#include <vector>

#include "geometry/point.h"
#include "problem/region.h"

namespace polycover {

namespace circles_test {

struct NamedRegion {
    const char* name;
    Region region;
};

inline std::vector<NamedRegion> test_regions() {
    const Polygon square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Polygon comb{{0, 0},  {10, 0}, {10, 10}, {8, 10}, {8, 3},  {6, 3},
                       {6, 10}, {4, 10}, {4, 3},   {2, 3},  {2, 10}, {0, 10}};
    const Polygon star{{5, 0},   {6.2, 3.4}, {10, 3.8}, {7, 6.2}, {8.1, 10},
                       {5, 7.8}, {1.9, 10},  {3, 6.2},  {0, 3.8}, {3.8, 3.4}};
    const Polygon clockwise_comb{{0, 10}, {2, 10}, {2, 3},  {4, 3},   {4, 10}, {6, 10},
                                 {6, 3},  {8, 3},  {8, 10}, {10, 10}, {10, 0}, {0, 0}};
    return {
        {"square with holes",
         Region(square, {{{4, 4}, {6, 4}, {6, 6}, {4, 6}}, {{1, 6}, {3, 6}, {3, 9}, {1, 9}}, {{7, 1}, {9, 2}, {8, 3}}},
                true)},
        {"comb", Region(comb, {}, true)},
        {"star", Region(star, {{{4.6, 4.6}, {5.4, 4.6}, {5.4, 5.4}, {4.6, 5.4}}}, true)},
        {"clockwise comb", Region(clockwise_comb, {}, true)},
    };
}

// Points inside the region, drawn around a random spot with a random spread,
// so that many clusters straddle a notch or a hole.
inline std::vector<Point> cell_in_region(std::mt19937_64& rng, const Region& region) {
    std::uniform_real_distribution<double> u(0, 1);
    const Point spot(10 * u(rng), 10 * u(rng));
    const double spread = 0.3 + 2.5 * u(rng);
    const int count = 2 + static_cast<int>(rng() % 12);
    std::vector<Point> points;
    for (int attempt = 0; attempt < 10000 && static_cast<int>(points.size()) < count; ++attempt) {
        const Point p = spot + spread * Point(2 * u(rng) - 1, 2 * u(rng) - 1);
        if (!p.is_in_polygon(region.border())) continue;
        bool in_hole = false;
        for (const Polygon& hole : region.holes()) in_hole = in_hole || p.is_in_polygon(hole);
        if (in_hole) continue;
        points.push_back(p);
    }
    return points;
}

}  // namespace circles_test

}  // namespace polycover
