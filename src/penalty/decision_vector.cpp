/*
 * Converts between lists of centres and the interleaved coordinate vector the optimizer works on,
 * and screens both forms for infinities and NaNs. Readers take pairs from the front, so a radius
 * stored last never shifts a centre's index.
 */
#include "penalty/decision_vector.h"

#include <algorithm>
#include <cmath>

namespace polycover {

std::vector<double> to_decision_vector(const std::vector<Point>& points) {
    std::vector<double> x;
    // The extra slot lets the radius overload append without reallocating.
    x.reserve(2 * points.size() + 1);
    for (const Point& p : points) {
        x.push_back(p.x);
        x.push_back(p.y);
    }
    return x;
}

std::vector<double> to_decision_vector(const std::vector<Point>& points, double radius) {
    std::vector<double> x = to_decision_vector(points);
    x.push_back(radius);
    return x;
}

// Requires at least 2n entries in x, which is not checked here.
std::vector<Point> placement_from(const std::vector<double>& x, std::size_t n) {
    std::vector<Point> points;
    points.reserve(n);
    for (std::size_t i = 0; i < n; ++i) points.emplace_back(x[2 * i], x[2 * i + 1]);
    return points;
}

void sites_from(const double* x, long n, std::vector<Point>& sites) {
    // Integer division drops a trailing radius: n = 7 gives 3 sites and leaves x[6] unread.
    const long count = n / 2;
    sites.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (std::size_t i = 0; i < sites.size(); ++i) sites[i] = Point(x[2 * i], x[2 * i + 1]);
}

bool all_finite(const double* x, long n) {
    return std::all_of(x, x + std::max(n, 0L), [](double v) { return std::isfinite(v); });
}

bool is_finite(const std::vector<Point>& points) {
    return std::all_of(points.begin(), points.end(),
                       [](const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

bool is_finite(const std::vector<double>& x) {
    return std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace polycover
