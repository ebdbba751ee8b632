/*
 * Penalizes pairs of sites closer than the spacing, as a value and as a gradient. Both walk the
 * same close_pairs result, so they cover the same pairs.
 */
#include "penalty/spacing_term.h"

#include "geometry/close_pairs.h"

namespace polycover {

double spacing_value(const std::vector<Point>& sites, std::size_t fixed, double spacing) {
    double value = 0.0;
    for (const ClosePair& pair : close_pairs(sites, fixed, spacing)) {
        // With spacing 2 and distance 1.5 the shortfall is 0.5, adding 0.25.
        const double shortfall = spacing - pair.distance;
        value += shortfall * shortfall;
    }
    return value;
}

void add_spacing_gradient(const std::vector<Point>& sites, std::size_t fixed, double spacing, double* g) {
    for (const ClosePair& pair : close_pairs(sites, fixed, spacing)) {
        // Two coincident sites have no direction to part in: the coverage
        // term sets them apart first.
        if (!(pair.distance > 0)) continue;
        const Point unit = (sites[pair.first] - sites[pair.second]) * (1.0 / pair.distance);
        // For that pair the slope is -1 along the unit vector from second to first, so descending
        // pushes them apart.
        const double slope = -2.0 * (spacing - pair.distance);
        g[2 * pair.first] += slope * unit.x;
        g[2 * pair.first + 1] += slope * unit.y;
        g[2 * pair.second] -= slope * unit.x;
        g[2 * pair.second + 1] -= slope * unit.y;
    }
}

}  // namespace polycover
