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

std::vector<Point> convex_hull(const std::vector<Point>& points) { return ConvexHull().of(points); }

const std::vector<Point>& ConvexHull::of(const std::vector<Point>& points) {
    if (points.size() <= 3) {
        hull_.assign(points.begin(), points.end());
        return hull_;
    }
    sorted_.assign(points.begin(), points.end());
    std::sort(sorted_.begin(), sorted_.end(), lexicographically_less);
    hull_.clear();
    hull_.reserve(sorted_.size() + 1);
    append_chain(sorted_.begin(), sorted_.end(), hull_);
    // The upper chain starts where the lower one ended and ends where it began.
    const std::size_t lower = hull_.size();
    append_chain(sorted_.rbegin(), sorted_.rend(), hull_);
    hull_.erase(hull_.begin() + static_cast<std::ptrdiff_t>(lower));
    hull_.pop_back();
    return hull_;
}

}  // namespace polycover
