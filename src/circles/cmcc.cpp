#include "circles/cmcc.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <tuple>

#include "circles/mcc.h"
#include "geometry/segment.h"

namespace polycover {

namespace {

constexpr double toler = 1e-10;
constexpr double kNoCoverRadius = 100000.0;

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

struct Farthest {
    std::size_t index;
    double distance;
};

// The earliest point that is farther from `from` than all earlier ones by at
// least `toler`.
Farthest farthest_point(const std::vector<Point>& points, const Point& from) {
    Farthest result{0, 0};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = points[i].getDistance(from);
        if (d - result.distance >= toler) result = {i, d};
    }
    return result;
}

}  // namespace

CMCC::CMCC(std::vector<Point> subject, Polygon border, std::vector<Polygon> holes)
    : center(0, 0), radius(0), mSubject(std::move(subject)), mBorder(std::move(border)), mHoles(std::move(holes)) {
    const MCC mb(mSubject);
    // Nothing to cover: there is no boundary point to search for.
    if (mSubject.empty()) return;
    const Polygon* searched = nullptr;
    for (const Polygon& hole : mHoles) {
        if (mb.center.is_in_polygon(hole)) {
            searched = &hole;
            break;
        }
    }
    if (!mb.center.is_in_polygon(mBorder)) {
        searched = &mBorder;
    } else if (searched == nullptr) {
        center = mb.center;
        radius = mb.radius;
        return;
    }
    mSubject = convexhull(std::move(mSubject));
    std::tie(center, radius) = find_cmcc(mSubject, *searched, mb.center, mb.radius);
}

std::vector<Point> CMCC::convexhull(std::vector<Point> points) {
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

std::pair<Point, double> CMCC::find_cmcc(const std::vector<Point>& subject, const Polygon& border, Point MCCcenter,
                                         double MCCradius) {
    const std::size_t n = border.size();
    std::vector<std::pair<std::size_t, double>> d;
    for (std::size_t i = 0; i < n; ++i) {
        const Point projected_point = coord_point_to_line_segment(border[i], border[(i + 1) % n], MCCcenter);
        const double projected_dist = projected_point.getDistance(MCCcenter);
        if (projected_dist - MCCradius < toler) d.emplace_back(i, projected_dist);
    }
    std::sort(d.begin(), d.end(), [](const auto& l, const auto& r) { return l.second < r.second; });

    Point best_cover_center(0, 0);
    double best_cover_radius = kNoCoverRadius;
    for (const auto& [edge, distance] : d) {
        // A centre at distance D from the unconstrained one needs a radius of
        // at least sqrt(MCCradius^2 + D^2); NaN (best below MCCradius) skips nothing.
        if (distance > std::sqrt(best_cover_radius * best_cover_radius - MCCradius * MCCradius)) continue;
        const Point the_two_vertices[2] = {border[edge], border[(edge + 1) % n]};
        Point found_center;
        double found_radius = 0;
        bool found = false;
        for (const Point& end : the_two_vertices) {
            // The end is optimal when moving into the edge only takes the
            // centre away from the farthest point.
            const Farthest pivot = farthest_point(subject, end);
            const Point pivot_project_point =
                coord_point_to_line_segment(the_two_vertices[0], the_two_vertices[1], subject[pivot.index]);
            if ((pivot_project_point - end).getNorm() <= toler) {
                found_center = end;
                found_radius = pivot.distance;
                found = true;
                break;
            }
        }
        if (!found) std::tie(found_center, found_radius) = Megiddo(the_two_vertices[0], the_two_vertices[1], subject);
        if (found_radius <= best_cover_radius + toler) {
            best_cover_center = found_center;
            best_cover_radius = found_radius;
        }
    }
    return {best_cover_center, best_cover_radius};
}

}  // namespace polycover
