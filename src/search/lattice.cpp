#include "search/lattice.h"

#include <algorithm>
#include <cmath>

#include "problem/random.h"
#include "problem/random_placement.h"

namespace polycover {

namespace {

constexpr double kInsideTolerance = 1e-10;
// A spacing is drawn 101 times (the first draw and 100 more) before it shrinks.
constexpr int kRedrawLimit = 100;
constexpr double kSpacingShrink = 0.99;
// 0.99^500 is below 1 %: a spacing that small means the region has almost
// no room for a lattice.
constexpr int kMaxShrinks = 500;

// Lattice point (k, l) of the lattice anchored at p0 and turned by theta.
Point lattice_point(Point p0, double r, double theta, int k, int l) {
    const Point q(3.0 * r * (k + l) / 2.0, std::sqrt(3.0) * r * (k - l) / 2.0);
    return p0 + Point(q.x * std::cos(theta) - q.y * std::sin(theta), q.y * std::cos(theta) + q.x * std::sin(theta));
}

struct LatticeIndex {
    int k;
    int l;
};

// A lattice point in the band about the region, with its Region::distance.
struct NearbyPoint {
    Point point;
    double distance;
};

// Lattice indices with max(|k|, |l|) = ring, in ring order.
std::vector<LatticeIndex> ring_indices(int ring) {
    std::vector<LatticeIndex> indices;
    for (int k = -ring; k <= ring; ++k) {
        if (std::abs(k) < ring) {
            indices.push_back({k, -ring});
            indices.push_back({k, ring});
        } else {
            for (int l = -ring; l <= ring; ++l) indices.push_back({k, l});
        }
    }
    return indices;
}

}  // namespace

std::vector<Point> find_lattice_points(SearchContext& context, int n, double r) {
    const Region& region = context.region;
    const Point p0 = random_placement(region, 1, context.seeds).front();
    std::vector<Point> points{p0};
    MinStdRandom rng(context.seeds.next());
    const double theta = kTwoPi * rng.uniform(0.0, 1.0);
    const double band = (region.holes().empty() ? 0.7 : 0.5) * r;

    std::vector<NearbyPoint> candidates;
    for (int ring = 1; static_cast<int>(points.size()) < n; ++ring) {
        int found = 0;
        for (const auto& [k, l] : ring_indices(ring)) {
            const Point p = lattice_point(p0, r, theta, k, l);
            const double d = region.distance(p);
            if (std::abs(d) < kInsideTolerance) {
                points.push_back(p);
                ++found;
                if (static_cast<int>(points.size()) == n) break;
            } else if (band > d) {
                candidates.push_back({p, d});
                ++found;
            }
        }
        if (found == 0) break;
    }
    while (static_cast<int>(points.size()) < n && !candidates.empty()) {
        const auto nearest = std::min_element(candidates.begin(), candidates.end(),
                                              [](const auto& a, const auto& b) { return a.distance < b.distance; });
        points.push_back(nearest->point);
        candidates.erase(nearest);
    }
    return points;
}

std::vector<Point> generate_lattice_points(SearchContext& context, int n, double r) {
    std::vector<Point> points;
    if (n <= 0 || !(r > 0) || !std::isfinite(r)) return points;
    int draws = 0;
    for (int shrinks = 0; static_cast<int>(points.size()) != n; ++draws) {
        if (draws > kRedrawLimit) {
            // A region the lattice cannot fill even at a fraction of the
            // spacing (a sliver) gets no lattice, rather than draws for ever.
            if (++shrinks > kMaxShrinks || context.stop_requested()) return {};
            r *= kSpacingShrink;
            draws = 0;
        }
        points = find_lattice_points(context, n, r);
    }
    return points;
}

}  // namespace polycover
