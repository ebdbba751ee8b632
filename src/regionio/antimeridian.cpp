#include "regionio/antimeridian.h"

#include <algorithm>
#include <cmath>

#include "geos/geos_context.h"
#include "regionio/placement_shapes.h"
#include "regionio/setup_error.h"

namespace polycover {

namespace {

bool crosses(const Polygon& ring) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
        if (std::fabs(ring[(i + 1) % ring.size()].x - ring[i].x) > 180) return true;
    }
    return false;
}

// Longitude near `reference`, a whole number of turns away from `lon`.
double unwrapped(double lon, double reference) { return lon - 360 * std::round((lon - reference) / 360); }

// The ring made continuous in longitude, starting a whole number of turns
// from `reference`, so that the polygon lies in one piece of the plane.
Polygon continuous(const Polygon& ring, double reference) {
    Polygon result;
    for (const Point& p : ring) {
        result.emplace_back(unwrapped(p.x, result.empty() ? reference : result.back().x), p.y);
    }
    return result;
}

Polygon shifted(Polygon ring, double by) {
    for (Point& p : ring) p.x += by;
    return ring;
}

Polygon box(double west, double east) { return {{west, -90}, {east, -90}, {east, 90}, {west, 90}}; }

// The polygons of `geometry` (a polygon or a collection of them; lines and
// points that the cut leaves along the box's edges are no parts) moved by
// `shift` degrees of longitude.
void add_polygons(const geos::Context& context, const GEOSGeometry* geometry, double shift,
                  std::vector<RegionPart>& into) {
    const GEOSContextHandle_t handle = context.handle();
    const int type = GEOSGeomTypeId_r(handle, geometry);
    if (type == GEOS_POLYGON) {
        double area = 0;
        if (GEOSisEmpty_r(handle, geometry) == 1 || GEOSArea_r(handle, geometry, &area) == 0 || area == 0) return;
        RegionPart part;
        part.border = oriented(shifted(geos::ring_vertices(context, GEOSGetExteriorRing_r(handle, geometry)), shift), true);
        const int holes = GEOSGetNumInteriorRings_r(handle, geometry);
        for (int i = 0; i < holes; ++i) {
            part.holes.push_back(
                oriented(shifted(geos::ring_vertices(context, GEOSGetInteriorRingN_r(handle, geometry, i)), shift), false));
        }
        into.push_back(std::move(part));
        return;
    }
    if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
        const int count = GEOSGetNumGeometries_r(handle, geometry);
        for (int i = 0; i < count; ++i) add_polygons(context, GEOSGetGeometryN_r(handle, geometry, i), shift, into);
    }
}

}  // namespace

std::vector<RegionPart> antimeridian_parts(const RegionPart& polygon) {
    const bool any_crossing = crosses(polygon.border) || std::any_of(polygon.holes.begin(), polygon.holes.end(), crosses);
    if (!any_crossing) return {polygon};
    const double reference = polygon.border.front().x;
    std::vector<Polygon> holes;
    for (const Polygon& hole : polygon.holes) holes.push_back(continuous(hole, reference));
    const geos::Context context;
    const geos::Geometry whole = geos::make_polygon(context, continuous(polygon.border, reference), holes);
    if (!whole) throw SetupError("cannot cut a polygon at the antimeridian: " + context.last_error());
    std::vector<RegionPart> parts;
    // The continuous rings reach at most one turn beyond [-180, 180]: each
    // side's part is moved back by the turn.
    for (const double shift : {-360.0, 0.0, 360.0}) {
        const geos::Geometry side = geos::make_polygon(context, box(-180 - shift, 180 - shift), {});
        const geos::Geometry cut = geos::own(context, GEOSIntersection_r(context.handle(), whole.get(), side.get()));
        if (!cut) throw SetupError("cannot cut a polygon at the antimeridian: " + context.last_error());
        add_polygons(context, cut.get(), shift, parts);
    }
    return parts;
}

}  // namespace polycover
