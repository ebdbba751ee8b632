/*
 * Finds where a region lies farthest from its nearest centre by testing a finite set of points.
 * The region's own vertices and those of the Voronoi cells clipped to it are pooled as candidates,
 * each is measured against all centres, and those that tie with the maximum are kept. Within one
 * cell the distance to its centre is convex, so no interior or edge point can exceed the corners.
 */
#include "regionio/farthest_points.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "geometry/nearest_centres.h"
#include "geos/geos_context.h"
#include "problem/region_geometry.h"

namespace polycover {

namespace {

// Relative, so the tie does not depend on the region's scale: at a distance of 1000, points from
// 999.9999 up count.
constexpr double kFarthestTie = 1e-7;

// Appends without clearing, so calls accumulate. Collections are walked recursively; lines and
// points left by clipping add nothing.
void add_vertices(const geos::Context& context, const GEOSGeometry* geometry, std::vector<Point>& vertices) {
    const GEOSContextHandle_t handle = context.handle();
    const int type = GEOSGeomTypeId_r(handle, geometry);
    if (type == GEOS_POLYGON) {
        const Polygon border = geos::ring_vertices(context, GEOSGetExteriorRing_r(handle, geometry));
        vertices.insert(vertices.end(), border.begin(), border.end());
        for (int i = 0; i < GEOSGetNumInteriorRings_r(handle, geometry); ++i) {
            const Polygon hole = geos::ring_vertices(context, GEOSGetInteriorRingN_r(handle, geometry, i));
            vertices.insert(vertices.end(), hole.begin(), hole.end());
        }
    } else if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
        for (int i = 0; i < GEOSGetNumGeometries_r(handle, geometry); ++i) {
            add_vertices(context, GEOSGetGeometryN_r(handle, geometry, i), vertices);
        }
    }
}

}  // namespace

FarthestPoints farthest_points(const Region& region, const std::vector<Point>& centres) {
    FarthestPoints result;
    if (centres.empty()) return result;
    const geos::Context context;
    const GEOSContextHandle_t handle = context.handle();
    const geos::Geometry area = region_geometry(context, region);
    if (!area) return result;
    std::vector<Point> candidates;
    // With a single centre these vertices alone settle the maximum.
    add_vertices(context, area.get(), candidates);
    const geos::Geometry sites = geos::make_multipoint(context, centres);
    // Passing the region as envelope extends the diagram over it where it reaches beyond the
    // centres; the final 0 asks for cells, not edges.
    const geos::Geometry cells = geos::own(context, GEOSVoronoiDiagram_r(handle, sites.get(), area.get(), 0.0, 0));
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(handle, area.get());
    for (int i = 0; cells && prepared != nullptr && i < GEOSGetNumGeometries_r(handle, cells.get()); ++i) {
        const geos::Geometry clipped =
            geos::part_in_cell(context, GEOSGetGeometryN_r(handle, cells.get(), i), area.get(), prepared);
        if (clipped && GEOSisEmpty_r(handle, clipped.get()) == 0) add_vertices(context, clipped.get(), candidates);
    }
    // The prepared geometry refers to `area`, so it must go first.
    if (prepared != nullptr) GEOSPreparedGeom_destroy_r(handle, prepared);
    const NearestCentres nearest(centres);
    std::vector<double> distances;
    // Entry i belongs to candidate i; the filter below relies on this.
    for (const Point& p : candidates) distances.push_back(nearest.distance(p));
    result.distance = *std::max_element(distances.begin(), distances.end());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (distances[i] >= result.distance * (1 - kFarthestTie)) result.points.push_back(candidates[i]);
    }
    // A vertex shared by several cells is listed once; a lattice ties many.
    const auto before = [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    std::sort(result.points.begin(), result.points.end(), before);
    result.points.erase(std::unique(result.points.begin(), result.points.end()), result.points.end());
    return result;
}

}  // namespace polycover
