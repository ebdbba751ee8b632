/*
 * Builds placements with the fixed sites first and the movable centres after them, an order that
 * lets pin_fixed_sites restore the sites by position alone.
 */
#include "search/fixed_sites.h"

#include <algorithm>

#include "problem/random_placement.h"

namespace polycover {

std::vector<Point> with_fixed_sites(const SearchContext& context, const std::vector<Point>& new_centres) {
    std::vector<Point> points = context.sites.fixed;
    points.insert(points.end(), new_centres.begin(), new_centres.end());
    return points;
}

std::vector<Point> random_start(SearchContext& context, int new_count) {
    return with_fixed_sites(context, random_placement(context.region, new_count, context.seeds));
}

void pin_fixed_sites(const SearchContext& context, std::vector<Point>& points) {
    const std::vector<Point>& fixed = context.sites.fixed;
    // The smaller size keeps the copy inside a placement shorter than the fixed list.
    std::copy_n(fixed.begin(), std::min(fixed.size(), points.size()), points.begin());
}

// The containment test must match lattice_around_fixed_sites: for 10 new centres and 2 sites
// inside, 12 lattice points less 2 leave 10.
int fixed_sites_in_region(const SearchContext& context) {
    const std::vector<Point>& fixed = context.sites.fixed;
    return static_cast<int>(
        std::count_if(fixed.begin(), fixed.end(), [&context](const Point& p) { return context.region.contains(p); }));
}

std::vector<Point> lattice_around_fixed_sites(const SearchContext& context, std::vector<Point> lattice) {
    for (const Point& site : context.sites.fixed) {
        // On an empty lattice min_element returns end(), which erase must not be given.
        if (lattice.empty()) break;
        if (!context.region.contains(site)) continue;
        const auto nearest = std::min_element(lattice.begin(), lattice.end(), [&site](const Point& a, const Point& b) {
            return a.distance(site) < b.distance(site);
        });
        // Erased at once, so a later site with the same nearest point takes another.
        lattice.erase(nearest);
    }
    return with_fixed_sites(context, lattice);
}

}  // namespace polycover
