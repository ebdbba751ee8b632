#pragma once

#include <string>
#include <vector>

#include "problem/region.h"
#include "regionio/placement_map.h"

namespace polycover {

// The placement as RFC 7946 GeoJSON: WGS 84 longitude/latitude (from a
// projected CRS through PROJ), rings by the right-hand rule, a region or
// circle across the antimeridian cut there into a MultiPolygon. Plane
// coordinates without a CRS stay as they are, and the collection then says
// so with a "crs" member naming a local plane, which GDAL reads instead of
// taking the numbers for degrees.
//
// A FeatureCollection whose "properties" are the result's ("n", "radius",
// "radius_unit" (empty when plane coordinates have none), "constrained",
// "flag" (0 or 1, as on the command line), "certified_radius", "version",
// "region" (the name), "crs" (the file's, null without one), then the
// facts' result_members) and whose features are the region (role "region":
// the input feature's attributes, the result's beside them), one Point per
// centre (role "centre": its index from 0 in the order of the best
// placement file, its coordinates in the file's CRS as "x" and "y", the
// radius, "fixed"), each circle as the polygon that circumscribes it (role
// "circle"), so that their union covers the region, and the farthest points
// that set the radius (role "farthest"). A byte of an attribute that is no
// UTF-8 is replaced. Throws SetupError for a CRS PROJ cannot read,
// attributes that are no JSON object or a polygon the geometry library cannot
// cut.
std::string placement_geojson(const PlacementMap& map);

// A GeoJSON FeatureCollection of polygons, one Feature per piece (role
// "uncovered", with its index), in the coordinates given.
std::string pieces_geojson(const std::vector<RegionPart>& pieces);

}  // namespace polycover
