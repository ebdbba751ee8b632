#include "problem/random_placement.h"

namespace polycover {

std::vector<Point> random_placement(const Region& region, int n, SeedSequence& seeds) {
    MinStdRandom rng(seeds.next());
    const BoundingBox& box = region.box();
    std::vector<Point> points;
    while (static_cast<int>(points.size()) < n) {
        const double x = rng.uniform(box.left, box.right);
        const double y = rng.uniform(box.bottom, box.top);
        const Point candidate(x, y);
        if (region.contains(candidate)) points.push_back(candidate);
    }
    return points;
}

}  // namespace polycover
