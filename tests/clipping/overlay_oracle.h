#pragma once

// An independent route to the vertex set of cell ∩ region: the overlay of
// the geometry library.

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/point.h"
#include "geos/geos_context.h"
#include "problem/region.h"
#include "problem/region_geometry.h"

namespace polycover {

namespace clipping_test {

// The vertices of the double-precision overlay of an independent geometry
// library, without those in the middle of a straight edge; each point once.
inline std::vector<Point> overlay_vertices(const geos::Context& context, const Region& region, const Polygon& cell) {
    const geos::Geometry area = region_geometry(context, region);
    const geos::Geometry subject = geos::make_polygon(context, cell, {});
    const geos::Geometry both = geos::own(context, GEOSIntersection_r(context.handle(), subject.get(), area.get()));
    std::vector<Point> points;
    const auto add_ring = [&](const GEOSGeometry* ring) {
        const Polygon path = geos::ring_vertices(context, ring);
        const std::size_t n = path.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Point prev = path[(i + n - 1) % n];
            const Point next = path[(i + 1) % n];
            const double cross = (path[i] - prev).det(next - path[i]);
            if (std::fabs(cross) > 1e-13 * prev.distance(path[i]) * path[i].distance(next)) {
                points.push_back(path[i]);
            }
        }
    };
    for (int g = 0; g < GEOSGetNumGeometries_r(context.handle(), both.get()); ++g) {
        const GEOSGeometry* part = GEOSGetGeometryN_r(context.handle(), both.get(), g);
        if (GEOSGeomTypeId_r(context.handle(), part) != GEOS_POLYGON) continue;
        add_ring(GEOSGetExteriorRing_r(context.handle(), part));
        for (int h = 0; h < GEOSGetNumInteriorRings_r(context.handle(), part); ++h) {
            add_ring(GEOSGetInteriorRingN_r(context.handle(), part, h));
        }
    }
    return points;
}

inline std::vector<Point> each_once(std::vector<Point> points) {
    std::vector<Point> unique;
    for (const Point& p : points) {
        if (std::none_of(unique.begin(), unique.end(), [&](const Point& q) { return q.distance(p) <= 1e-12; })) {
            unique.push_back(p);
        }
    }
    return unique;
}

// The cell without a vertex repeated a rounding apart, which the overlay
// library cannot take: the same polygon.
inline Polygon without_repeats(const Polygon& cell) {
    Polygon path;
    for (const Point& p : cell) {
        if (path.empty() || path.back().distance(p) > 1e-12) path.push_back(p);
    }
    return path;
}

}  // namespace clipping_test

}  // namespace polycover
