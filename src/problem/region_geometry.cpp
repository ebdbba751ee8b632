/*
 * Hands a region to the geometry library as one owned object, and gathers the border vertices of
 * its parts into a single list.
 */
#include "problem/region_geometry.h"

#include <vector>

namespace polycover {

geos::Geometry region_geometry(const geos::Context& context, const Region& region) {
    const std::vector<RegionPart>& parts = region.parts();
    if (parts.size() == 1) return geos::make_polygon(context, parts.front().border, parts.front().holes);
    std::vector<geos::Geometry> polygons;
    for (const RegionPart& part : parts) {
        polygons.push_back(geos::make_polygon(context, part.border, part.holes));
        // One refused part makes the whole result null. The polygons built so far still have their
        // owners in `polygons`.
        if (!polygons.back()) return geos::own(context, nullptr);
    }
    // The collection takes the polygons over.
    std::vector<GEOSGeometry*> released;
    // Released only once every part has succeeded, since the raw pointers have no owner until the
    // collection is made.
    for (geos::Geometry& polygon : polygons) released.push_back(polygon.release());
    return geos::own(context, GEOSGeom_createCollection_r(context.handle(), GEOS_MULTIPOLYGON, released.data(),
                                                          static_cast<unsigned int>(released.size())));
}

Polygon border_vertices(const Region& region) {
    Polygon vertices;
    for (const RegionPart& part : region.parts()) vertices.insert(vertices.end(), part.border.begin(), part.border.end());
    return vertices;
}

}  // namespace polycover
