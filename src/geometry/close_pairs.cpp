/*
 * Sorts the point indices by abscissa and measures each point only against those after it,
 * stopping once the gap in x alone reaches the spacing, since no distance is smaller than its gap
 * in x.
 */
#include "geometry/close_pairs.h"

#include <algorithm>
#include <numeric>

namespace polycover {

std::vector<ClosePair> close_pairs(const std::vector<Point>& points, std::size_t fixed, double spacing) {
    std::vector<ClosePair> pairs;
    if (!(spacing > 0)) return pairs;
    std::vector<std::size_t> order(points.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&points](std::size_t a, std::size_t b) { return points[a].x < points[b].x; });
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Point& p = points[order[k]];
        for (std::size_t l = k + 1; l < order.size() && points[order[l]].x - p.x < spacing; ++l) {
            const std::size_t i = std::min(order[k], order[l]);
            const std::size_t j = std::max(order[k], order[l]);
            // As i < j, this skips just the pairs with both ends fixed: with fixed = 2, (0, 1)
            // goes but (1, 2) stays.
            if (j < fixed) continue;
            const double d = points[i].distance(points[j]);
            if (d < spacing) pairs.push_back({i, j, d});
        }
    }
    return pairs;
}

}  // namespace polycover
