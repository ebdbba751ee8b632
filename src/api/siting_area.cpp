/*
 * Combines allowed and forbidden zones into one siting area by polygon operations in GEOS and
 * attaches it to a copy of the region. The allowed side is settled first, from the zones, the
 * region or a wide rectangle, then the forbidden union is subtracted, so a forbidden zone wins
 * wherever the two overlap. What remains must have a positive area before it is converted back,
 * and refusals on the way go through one helper that gives them a common prefix.
 */
#include "api/siting_area.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "api/region_rings.h"
#include "geos/geos_context.h"
#include "problem/region_geometry.h"
#include "regionio/geometry_reader.h"
#include "regionio/setup_error.h"

namespace polycover {

namespace {

[[noreturn]] void refuse(const std::string& why) { throw std::invalid_argument("sites: " + why); }

// Takes ownership of a raw GEOS result at once, so it is freed on every path; a null result, which
// is how GEOS reports failure, becomes a refusal.
geos::Geometry checked(const geos::Context& context, GEOSGeometry* made) {
    geos::Geometry geometry = geos::own(context, made);
    if (!geometry) refuse("the geometry library cannot combine the zones: " + context.last_error());
    return geometry;
}

// The zones together, each read as a region is.
geos::Geometry zones_union(const geos::Context& context, const std::vector<RegionRings>& zones, const char* which) {
    std::vector<GEOSGeometry*> polygons;
    for (std::size_t k = 0; k < zones.size(); ++k) {
        Region zone = [&] {
            try {
                return region_from_rings(zones[k], false);
            } catch (const std::invalid_argument& error) {
                // Zones are counted from 1 in messages, and the inner text is kept, as in "sites:
                // allowed zone 2: region: ...".
                refuse(std::string(which) + " zone " + std::to_string(k + 1) + ": " + error.what());
            }
        }();
        geos::Geometry polygon = region_geometry(context, zone);
        if (!polygon) refuse(std::string(which) + " zone " + std::to_string(k + 1) + " is not a polygon");
        // Ownership is given up here because the collection made below takes over the polygons and
        // frees them with itself.
        polygons.push_back(polygon.release());
    }
    const geos::Geometry all = checked(
        context, GEOSGeom_createCollection_r(context.handle(), GEOS_GEOMETRYCOLLECTION, polygons.data(),
                                             static_cast<unsigned int>(polygons.size())));
    // Zones may overlap or touch; the union dissolves them into one area without doubled parts.
    return checked(context, GEOSUnaryUnion_r(context.handle(), all.get()));
}

}  // namespace

Region with_sites(const Region& region, bool constrained, const std::vector<RegionRings>& sites_in,
                  const std::vector<RegionRings>& sites_outside) {
    if (sites_in.empty() && sites_outside.empty()) return region;
    // Declared before the geometries so that it is destroyed after them; they need its handle to
    // be freed.
    const geos::Context context;
    const GEOSContextHandle_t handle = context.handle();
    const geos::Geometry covered = region_geometry(context, region);
    if (!covered) refuse("the region is not a polygon");
    geos::Geometry area;
    if (!sites_in.empty()) {
        area = zones_union(context, sites_in, "allowed");
        if (constrained) area = checked(context, GEOSIntersection_r(handle, area.get(), covered.get()));
    } else if (constrained) {
        area = checked(context, GEOSGeom_clone_r(handle, covered.get()));
    } else {
        const BoundingBox& box = region.box();
        // For a box from 0 to 10 across and 0 to 4 up, reach is 14 and the rectangle runs from -14
        // to 24 and from -14 to 18.
        const double reach = (box.right - box.left) + (box.top - box.bottom);
        area = checked(context, GEOSGeom_createRectangle_r(handle, box.left - reach, box.bottom - reach,
                                                           box.right + reach, box.top + reach));
    }
    if (!sites_outside.empty()) {
        const geos::Geometry forbidden = zones_union(context, sites_outside, "forbidden");
        area = checked(context, GEOSDifference_r(handle, area.get(), forbidden.get()));
    }
    double size = 0;
    // Zones that only share an edge with the region leave a line of area 0, which is refused like
    // an empty result; the negated comparison also catches NaN.
    if (GEOSArea_r(handle, area.get(), &size) != 1 || !(size > 0)) {
        refuse(std::string("the siting area is empty: no point lies ") +
               (sites_in.empty() ? "" : constrained ? "in an allowed zone inside the region" : "in an allowed zone") +
               (sites_in.empty() ? (constrained ? "in the region" : "near the region") : "") +
               (sites_outside.empty() ? "" : " outside every forbidden zone"));
    }
    try {
        return region.with_siting_area(region_of_geometry(context, area.get(), "of the siting area", true));
    } catch (const SetupError& error) {
        refuse(error.what());
    }
}

}  // namespace polycover
