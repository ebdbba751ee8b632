#include "circles/convex_hull.h"

#include <algorithm>
#include <compare>
#include <cstddef>

namespace polycover {

namespace {

double cross(const Point& l2, const Point& l1, const Point& p) {
    return (l1.x - l2.x) * (p.y - l2.y) - (l1.y - l2.y) * (p.x - l2.x);
}

// Lexicographic by x, then y. The weak order keeps sorting well defined even
// for NaN coordinates.
bool lexicographically_less(const Point& p, const Point& q) {
    const std::weak_ordering by_x = std::weak_order(p.x, q.x);
    return by_x != 0 ? by_x < 0 : std::weak_order(p.y, q.y) < 0;
}

// Appends the hull chain over `points` in the given order to `chain`, popping
// only points appended by this call.
template <typename Iterator>
void append_chain(Iterator first, Iterator last, std::vector<Point>& chain) {
    const std::size_t base = chain.size();
    for (Iterator it = first; it != last; ++it) {
        while (chain.size() >= base + 2 && cross(chain[chain.size() - 2], chain.back(), *it) <= 0) chain.pop_back();
        chain.push_back(*it);
    }
}

}  // namespace

std::vector<Point> convex_hull(std::vector<Point> points) {
    if (points.size() <= 3) return points;
    std::sort(points.begin(), points.end(), lexicographically_less);
    std::vector<Point> hull;
    hull.reserve(points.size() + 1);
    append_chain(points.begin(), points.end(), hull);
    // The upper chain starts where the lower one ended and ends where it began.
    const std::size_t lower = hull.size();
    append_chain(points.rbegin(), points.rend(), hull);
    hull.erase(hull.begin() + static_cast<std::ptrdiff_t>(lower));
    hull.pop_back();
    return hull;
}

}  // namespace polycover
