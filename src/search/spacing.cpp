/*
 * Enforces a minimum distance between centres by repeated pairwise pushes, and separately tests by
 * area whether a count of centres could keep that distance at all. Each round of pushes works from
 * a fresh list of close pairs, since moving one pair can bring another together. The area test
 * bounds the count from above only, so passing it does not promise a placement.
 */
#include "search/spacing.h"

#include <cmath>
#include <numbers>

#include "geometry/close_pairs.h"
#include "geos/geos_context.h"
#include "problem/region_geometry.h"
#include "search/coverage.h"

namespace polycover {

namespace {
constexpr int kRounds = 200;
constexpr int kQuadrantSegments = 16;
}  // namespace

std::optional<std::vector<Point>> spaced_placement(const Region& region, std::vector<Point> points, std::size_t fixed,
                                                   double spacing) {
    const double accepted = spacing * (1 + kSpacingMargin);
    // Aiming one margin beyond the accepted distance keeps rounding in a push from leaving the
    // pair still listed as close.
    const double target = spacing * (1 + 2 * kSpacingMargin);
    for (int round = 0; round < kRounds; ++round) {
        const std::vector<ClosePair> pairs = close_pairs(points, fixed, accepted);
        if (pairs.empty()) return points;
        for (const ClosePair& pair : pairs) {
            Point& a = points[pair.first];
            Point& b = points[pair.second];
            const double d = a.distance(b);
            // The list predates this round's pushes, so an earlier one may already have parted
            // this pair.
            if (!(d < target)) continue;
            // Coincident centres part along x.
            const Point unit = d > 0 ? (b - a) * (1.0 / d) : Point(1.0, 0.0);
            // With spacing 1 and d = 0.4 the gap is about 0.6: two new centres move 0.3 each,
            // beside a fixed one the new centre moves 0.6.
            const double gap = target - d;
            if (pair.first < fixed) {
                b += unit * gap;
            } else {
                a -= unit * (gap / 2);
                b += unit * (gap / 2);
            }
        }
        points = constrain_to_region(region, std::move(points));
    }
    // The last round moved points after its check, so they are measured once more.
    if (close_pairs(points, fixed, accepted).empty()) return points;
    return std::nullopt;
}

bool spacing_fits(const Region& region, long long count, double spacing) {
    if (!region.constrained() || !(spacing > 0)) return true;
    const double s = spacing / 2;
    // The library's buffer puts the vertices of its arcs on the circle; a
    // circle that wide larger holds the true arcs between its chords, so the
    // area found is never below the grown region's.
    const double circumscribed = s / std::cos(std::numbers::pi / (4 * kQuadrantSegments));
    const geos::Context context;
    const geos::Geometry polygon = region_geometry(context, region.siting_area());
    // A failure in the geometry library counts as fitting, so only a computed area can rule a
    // count out.
    if (!polygon) return true;
    const geos::Geometry grown =
        geos::own(context, GEOSBuffer_r(context.handle(), polygon.get(), circumscribed, kQuadrantSegments));
    double area = 0.0;
    if (!grown || GEOSArea_r(context.handle(), grown.get(), &area) != 1) return true;
    return static_cast<double>(count) * std::numbers::pi * s * s <= area;
}

}  // namespace polycover
