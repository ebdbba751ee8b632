/*
 * Brackets the share of a region that equal circles cover by uniting regular polygons in the
 * circles' stead and cutting each union to the region. Every round builds two unions, one of
 * polygons inside the circles for the lower bound and one of polygons around them for the upper,
 * and takes the next number of sides from the width left between the two. The work runs in
 * coordinates that start at the lower left corner of the region's box, so the uncovered pieces are
 * moved back as they are collected.
 */
#include "certify/coverage_share.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "certify/covering_certificate.h"
#include "geos/geos_context.h"
#include "problem/region_geometry.h"

namespace polycover {

namespace {

constexpr int kFirstSides = 256;
// The bracket narrows as 1/sides^2; the margin makes one more round rare.
constexpr double kSidesMargin = 1.1;
// Bounds the loop in coverage_share: the fourth round returns whatever bracket it has reached.
constexpr int kMostRounds = 4;

geos::Geometry circle_union(const geos::Context& context, const std::vector<Point>& centres, double radius,
                            int sides, bool circumscribed) {
    // The edges of a regular polygon come nearest its centre at their midpoints, at reach * cos(pi
    // / sides); the division puts those midpoints on the circle. With 256 sides and radius 1 the
    // corners lie at about 1.000075.
    const double reach = circumscribed ? radius / std::cos(std::numbers::pi / sides) : radius;
    std::vector<GEOSGeometry*> circles;
    for (const Point& c : centres) {
        Polygon ring;
        ring.reserve(static_cast<std::size_t>(sides));
        for (int k = 0; k < sides; ++k) {
            const double angle = 2 * std::numbers::pi * k / sides;
            ring.emplace_back(c.x + reach * std::cos(angle), c.y + reach * std::sin(angle));
        }
        geos::Geometry polygon = geos::make_polygon(context, ring, {});
        if (!polygon) throw CertificateError("cannot make a circle's polygon");
        // The collection made below takes ownership of the raw pointers, so the wrapper has to let
        // go or the polygon would be freed twice.
        circles.push_back(polygon.release());
    }
    const GEOSContextHandle_t handle = context.handle();
    // Overlapping members make this an invalid multipolygon, but the unary union accepts it and
    // counts shared ground once.
    const geos::Geometry all = geos::own(
        context, GEOSGeom_createCollection_r(handle, GEOS_MULTIPOLYGON, circles.data(),
                                             static_cast<unsigned int>(circles.size())));
    if (!all) throw CertificateError("cannot collect the circles");
    geos::Geometry together = geos::own(context, GEOSUnaryUnion_r(handle, all.get()));
    if (!together) throw CertificateError("cannot unite the circles");
    return together;
}

double area_of(const geos::Context& context, const GEOSGeometry* geometry) {
    double area = 0.0;
    if (GEOSArea_r(context.handle(), geometry, &area) != 1) throw CertificateError("cannot measure an area");
    return area;
}

double covered_area(const geos::Context& context, const GEOSGeometry* region, const GEOSGeometry* circles) {
    const geos::Geometry covered = geos::own(context, GEOSIntersection_r(context.handle(), region, circles));
    if (!covered) throw CertificateError("cannot cut the circles to the region");
    return area_of(context, covered.get());
}

// A difference may come back as one polygon, a multipolygon or a mixed collection, hence the
// recursion. Points and lines have no area and are passed over. The rings and members read here
// still belong to their parent geometry, so they are not wrapped for freeing.
void add_pieces(const geos::Context& context, const GEOSGeometry* geometry, Point origin,
                std::vector<RegionPart>& pieces) {
    const GEOSContextHandle_t handle = context.handle();
    const auto global = [&](const GEOSGeometry* ring) {
        Polygon points = geos::ring_vertices(context, ring);
        for (Point& p : points) p += origin;
        return points;
    };
    const int type = GEOSGeomTypeId_r(handle, geometry);
    if (type == GEOS_POLYGON) {
        // When the circles leave no gap the difference is empty, and no piece may be recorded for
        // it.
        if (GEOSisEmpty_r(handle, geometry) == 1) return;
        RegionPart piece{global(GEOSGetExteriorRing_r(handle, geometry)), {}};
        for (int i = 0; i < GEOSGetNumInteriorRings_r(handle, geometry); ++i) {
            piece.holes.push_back(global(GEOSGetInteriorRingN_r(handle, geometry, i)));
        }
        pieces.push_back(std::move(piece));
    } else if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
        for (int i = 0; i < GEOSGetNumGeometries_r(handle, geometry); ++i) {
            add_pieces(context, GEOSGetGeometryN_r(handle, geometry, i), origin, pieces);
        }
    }
}

}  // namespace

CoverageShare coverage_share(const Region& region, const std::vector<Point>& centres, double radius) {
    const geos::Context context;
    const BoundingBox& box = region.box();
    // Near the region's corner the coordinates keep their digits.
    const Point origin(box.left, box.bottom);
    const geos::Geometry area = region_geometry(
        context, with_rings_mapped(region, [&](Polygon ring) {
            for (Point& p : ring) p -= origin;
            return ring;
        }));
    if (!area) throw CertificateError("the region is not a polygon");
    CoverageShare share;
    share.region_area = area_of(context, area.get());
    // Circles that miss the region's box cover nothing of it.
    std::vector<Point> near;
    // dx and dy are zero within the box's span and otherwise the distance to its nearer side: for
    // a box from 0 to 1, a centre at x = 1.3 has dx = 0.3. A circle that only touches the box adds
    // no area, hence the strict comparison.
    for (const Point& c : centres) {
        const double dx = std::max({box.left - c.x, 0.0, c.x - box.right});
        const double dy = std::max({box.bottom - c.y, 0.0, c.y - box.top});
        if (std::hypot(dx, dy) < radius) near.push_back(c - origin);
    }
    // The bounds stay at zero and the parts are already in the region's own coordinates. Returning
    // here also keeps the division by near.size() below from meeting a zero.
    if (near.empty()) {
        share.uncovered = region.parts();
        return share;
    }
    // A thousand near circles may have up to 4000 sides each; beyond 15625 circles the quotient
    // falls under kFirstSides, which then prevails.
    const long long most_sides = std::max<long long>(kFirstSides, kMostVertices / static_cast<long long>(near.size()));
    int sides = kFirstSides;
    for (int round = 0;; ++round) {
        const geos::Geometry inner = circle_union(context, near, radius, sides, false);
        const geos::Geometry outer = circle_union(context, near, radius, sides, true);
        share.low = covered_area(context, area.get(), inner.get()) / share.region_area;
        share.high = std::min(covered_area(context, area.get(), outer.get()) / share.region_area, 1.0);
        share.sides = sides;
        const double width = share.high - share.low;
        // Circles may reach the box yet miss the region; then both bounds are zero, 0 <= 0 ends
        // the loop, and the division by share.high below is not reached.
        if (width <= kShareBracket * share.high || sides >= most_sides || round + 1 == kMostRounds) {
            // Taking away the outer polygons leaves only ground that no circle reaches; the inner
            // ones would also leave slivers along the circles' edges.
            const geos::Geometry gaps = geos::own(context, GEOSDifference_r(context.handle(), area.get(), outer.get()));
            if (!gaps) throw CertificateError("cannot take the circles from the region");
            add_pieces(context, gaps.get(), origin, share.uncovered);
            return share;
        }
        // A single circle well inside the region has a relative width near (pi / sides)^2, about
        // 1.5e-4 at 256 sides. The scale is then about 427, and the next round uses some 109000
        // sides, for a width near 8e-10.
        const double scale = kSidesMargin * std::sqrt(width / (kShareBracket * share.high));
        // The minimum is taken in double, before the cast, so that a large product cannot overflow
        // int.
        sides = static_cast<int>(std::min<double>(most_sides, std::ceil(sides * scale)));
    }
}

}  // namespace polycover
