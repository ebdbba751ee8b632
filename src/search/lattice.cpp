#include "search/lattice.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "problem/random.h"
#include "problem/random_placement.h"
#include "search/covering_lattice.h"
#include "search/voronoi_iteration.h"

namespace polycover {

namespace {

constexpr double kInsideTolerance = 1e-10;
// A spacing is drawn 101 times (the first draw and 100 more) before it shrinks.
constexpr int kRedrawLimit = 100;
constexpr double kSpacingShrink = 0.99;
// 0.99^500 is below 1 %: a spacing that small means the region has almost
// no room for a lattice.
constexpr int kMaxShrinks = 500;

// The lattice start tries rows along this many of the longest edges, each
// also turned by half the lattice's symmetry, at this many shifts each.
constexpr std::size_t kEdgeDirections = 3;
constexpr int kShiftsPerDirection = 4;
// After the trials, the best lattice's angle and shift are nudged this many
// times, by steps shrinking from a tenth of the symmetry and of the cell.
constexpr int kNudges = 24;
constexpr double kLatticeSymmetry = kTwoPi / 6;
// Rows along an edge are turned off it by this much. Rows exactly along an
// axis-parallel edge put whole rows of sites at one height, the sweep's
// hardest input; on the unit square at 3000 circles the local search then
// stays at the lattice's radius, while from the turned lattice it gains
// 0.6 %. The turn costs the border nothing measurable.
constexpr double kOffAxis = 1e-6;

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

// Directions of the longest edges of the border and the holes.
std::vector<double> longest_edge_directions(const Region& region) {
    struct Direction {
        double length;
        double angle;
    };
    std::vector<Direction> directions;
    const auto add_ring = [&](const Polygon& ring) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Point d = ring[(i + 1) % ring.size()] - ring[i];
            directions.push_back({d.norm(), std::atan2(d.y, d.x)});
        }
    };
    region.for_each_ring([&](const Polygon& ring, bool) { add_ring(ring); });
    const std::size_t kept = std::min(kEdgeDirections, directions.size());
    std::partial_sort(directions.begin(), directions.begin() + static_cast<std::ptrdiff_t>(kept), directions.end(),
                      [](const Direction& a, const Direction& b) { return a.length > b.length; });
    std::vector<double> angles;
    for (std::size_t k = 0; k < kept; ++k) angles.push_back(directions[k].angle);
    return angles;
}

}  // namespace

Covering covering_lattice_start(SearchContext& context, int n, int trials, SeedSequence& seeds) {
    // A placement too large for the memory fails here, before the trials.
    std::vector<Point> centres;
    centres.reserve(static_cast<std::size_t>(std::max(n, 0)));
    MinStdRandom rng(seeds.next());
    std::vector<HexagonalLattice> tried;
    for (double angle : longest_edge_directions(context.region)) {
        for (const double turn : {kOffAxis, kLatticeSymmetry / 2 + kOffAxis}) {
            for (int shift = 0; shift < kShiftsPerDirection; ++shift) {
                tried.push_back({angle + turn, Point(rng.uniform(0.0, 1.0), rng.uniform(0.0, 1.0)), 0.0});
            }
        }
    }
    while (static_cast<int>(tried.size()) < trials) {
        tried.push_back({rng.uniform(0.0, kLatticeSymmetry), Point(rng.uniform(0.0, 1.0), rng.uniform(0.0, 1.0)), 0.0});
    }
    const auto radius_of = [&](const HexagonalLattice& lattice) {
        return covering_lattice_radius(CoveringLatticeCounter(context.region, lattice.angle), lattice.offset, n);
    };
    // The trials are independent: the run's threads share them, and the best
    // is taken in trial order, so that any number of threads picks the same.
    const auto trial = [&](int k) {
        HexagonalLattice& lattice = tried[static_cast<std::size_t>(k)];
        lattice.radius = context.stop_requested() ? std::numeric_limits<double>::infinity() : radius_of(lattice);
    };
    if (context.pool) {
        context.pool->run(static_cast<int>(tried.size()), trial);
    } else {
        for (int k = 0; k < static_cast<int>(tried.size()); ++k) trial(k);
    }
    if (context.stop_requested()) return {};
    HexagonalLattice best{0.0, Point(), std::numeric_limits<double>::infinity()};
    const auto consider = [&](const HexagonalLattice& lattice) {
        if (lattice.radius < best.radius) best = lattice;
    };
    for (const HexagonalLattice& lattice : tried) consider(lattice);
    for (int nudge = 0; nudge < kNudges && std::isfinite(best.radius); ++nudge) {
        if (context.stop_requested()) return {};
        const double step = 0.1 * std::pow(0.9, nudge);
        HexagonalLattice nudged{best.angle + step * kLatticeSymmetry * rng.uniform(-1.0, 1.0),
                                best.offset + step * Point(rng.uniform(-1.0, 1.0), rng.uniform(-1.0, 1.0)), 0.0};
        nudged.radius = radius_of(nudged);
        consider(nudged);
    }
    if (!std::isfinite(best.radius)) return {};
    CoveringLatticeCounter(context.region, best.angle).centres(best.offset, best.radius, centres);
    // A cell that only touches the region at the chosen radius has nothing
    // of it in its Voronoi cell, which the local search cannot start from:
    // such a centre joins the spare ones.
    const std::vector<std::vector<Point>> cells = clipped_cells(context, centres);
    if (cells.size() == centres.size()) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < centres.size(); ++i) {
            if (!cells[i].empty()) centres[kept++] = centres[i];
        }
        centres.resize(kept);
    }
    const int missing = n - static_cast<int>(centres.size());
    for (const Point& p : random_placement(context.region, missing, seeds)) centres.push_back(p);
    return {std::move(centres), best.radius};
}

std::vector<Point> find_lattice_points(SearchContext& context, int n, double r) {
    const Region& region = context.region;
    const Point p0 = random_placement(region, 1, context.seeds).front();
    std::vector<Point> points{p0};
    MinStdRandom rng(context.seeds.next());
    const double theta = kTwoPi * rng.uniform(0.0, 1.0);
    const double band = (region.parts().size() == 1 && region.holes().empty() ? 0.7 : 0.5) * r;

    std::vector<NearbyPoint> candidates;
    for (int ring = 1; static_cast<int>(points.size()) < n; ++ring) {
        // Each point of a ring costs a scan of the boundary: the rings of a
        // border of 10^5 vertices take seconds.
        if (context.stop_requested()) return {};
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
        if (context.stop_requested()) return {};
        if (draws > kRedrawLimit) {
            // A region the lattice cannot fill even at a fraction of the
            // spacing (a sliver) gets no lattice, rather than draws for ever.
            if (++shrinks > kMaxShrinks) return {};
            r *= kSpacingShrink;
            draws = 0;
        }
        points = find_lattice_points(context, n, r);
    }
    return points;
}

}  // namespace polycover
