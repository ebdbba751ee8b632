#include "certify/bisector_cells.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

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

// The cell of sites[i], with the other sites taken in the order of their
// distance in x from it (`by_x` lists the sites in increasing x, `at` is
// i's place there): once that distance is twice the cell's farthest vertex,
// no further site can cut it.
Polygon cell_of(const std::vector<Point>& sites, const std::vector<std::size_t>& by_x, std::size_t at, Point low,
                Point high) {
    const Point site = sites[by_x[at]];
    Polygon cell{low, {high.x, low.y}, high, {low.x, high.y}};
    double reach = reach_squared(cell, site);
    // The next places to take are below - 1 and above.
    std::size_t below = at, above = at + 1;
    const auto x_apart = [&](std::size_t place) { return std::fabs(sites[by_x[place]].x - site.x); };
    while (cell.size() >= 3 && (below > 0 || above < by_x.size())) {
        const bool down = below > 0 && (above == by_x.size() || x_apart(below - 1) <= x_apart(above));
        const std::size_t place = down ? --below : above++;
        const Point other = sites[by_x[place]];
        if (x_apart(place) * x_apart(place) >= 4 * reach) {
            // Every site farther on this side is farther in x still.
            (down ? below : above) = down ? 0 : by_x.size();
            continue;
        }
        // A bisector cuts the cell only if the other site is nearer than
        // twice the cell's farthest vertex.
        const Point apart = other - site;
        if (apart.dot(apart) >= 4 * reach) continue;
        cell = cut(cell, site, other);
        reach = reach_squared(cell, site);
    }
    if (cell.size() < 3) cell.clear();
    return cell;
}

}  // namespace

std::vector<Polygon> bisector_cells(const std::vector<Point>& sites, Point low, Point high) {
    std::vector<std::size_t> by_x(sites.size());
    std::iota(by_x.begin(), by_x.end(), std::size_t{0});
    std::sort(by_x.begin(), by_x.end(), [&](std::size_t a, std::size_t b) { return sites[a].x < sites[b].x; });
    std::vector<Polygon> cells(sites.size());
    for (std::size_t at = 0; at < by_x.size(); ++at) cells[by_x[at]] = cell_of(sites, by_x, at, low, high);
    return cells;
}

}  // namespace polycover
