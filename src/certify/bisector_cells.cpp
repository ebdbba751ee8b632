#include "certify/bisector_cells.h"

#include <algorithm>
#include <cstddef>

namespace polycover {

namespace {

// Signed distance to the bisector of site and other, scaled by their
// distance: negative on the site's side.
double beyond_bisector(Point p, Point site, Point other) {
    const Point middle((site.x + other.x) / 2, (site.y + other.y) / 2);
    return (p - middle).dot(other - site);
}

// The part of the convex polygon `cell` on the site's side of its bisector
// with `other` (the bisector itself included).
Polygon cut(const Polygon& cell, Point site, Point other) {
    Polygon kept;
    kept.reserve(cell.size() + 1);
    Point previous = cell.back();
    double previous_side = beyond_bisector(previous, site, other);
    for (const Point& p : cell) {
        const double side = beyond_bisector(p, site, other);
        // Of opposite strict signs, so the denominator is not zero and the
        // crossing lies on the edge.
        if ((side < 0 && previous_side > 0) || (side > 0 && previous_side < 0)) {
            const double t = previous_side / (previous_side - side);
            kept.emplace_back(previous.x + t * (p.x - previous.x), previous.y + t * (p.y - previous.y));
        }
        if (side <= 0) kept.push_back(p);
        previous = p;
        previous_side = side;
    }
    return kept;
}

// The square of the farthest vertex's distance from the site.
double reach_squared(const Polygon& cell, Point site) {
    double reach = 0.0;
    for (const Point& p : cell) reach = std::max(reach, (p - site).dot(p - site));
    return reach;
}

}  // namespace

std::vector<Polygon> bisector_cells(const std::vector<Point>& sites, Point low, Point high) {
    std::vector<Polygon> cells;
    cells.reserve(sites.size());
    for (std::size_t i = 0; i < sites.size(); ++i) {
        Polygon cell{low, {high.x, low.y}, high, {low.x, high.y}};
        double reach = reach_squared(cell, sites[i]);
        for (std::size_t j = 0; j < sites.size() && cell.size() >= 3; ++j) {
            // A bisector cuts the cell only if the other site is nearer than
            // twice the cell's farthest vertex.
            const Point apart = sites[j] - sites[i];
            if (j == i || apart.dot(apart) >= 4 * reach) continue;
            cell = cut(cell, sites[i], sites[j]);
            reach = reach_squared(cell, sites[i]);
        }
        if (cell.size() < 3) cell.clear();
        cells.push_back(std::move(cell));
    }
    return cells;
}

}  // namespace polycover
