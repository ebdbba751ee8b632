#pragma once

#include <optional>
#include <string>

#include "geos/geos_context.h"
#include "problem/region.h"
#include "regionio/feature_choice.h"
#include "regionio/loaded_region.h"

namespace polycover {

// The region a geometry of any reader holds: a polygon, or a multipolygon
// whose polygons become the region's parts in their order, or a collection
// holding exactly one polygon. `source` names the file in messages. The
// rings come back without their closing vertex and without_redundant_
// vertices; validity is left to check_region_valid. Throws SetupError for a
// geometry holding no polygon, something else, or several polygons other
// than as one multipolygon.
Region region_of_geometry(const geos::Context& context, const GEOSGeometry* geometry, const std::string& source,
                          bool constrained);

// A WKT text and the CRS code of its EWKT prefix "SRID=4326;", if it has one.
struct EwktText {
    std::optional<int> srid;
    std::string geometry;
};
EwktText split_ewkt(const std::string& text);

// A region from the text of a WKT file (after any EWKT prefix), by
// region_of_geometry. Throws SetupError as that does, for text that is not
// WKT, and for anything but blanks after its geometry.
Region read_wkt_region(const std::string& text, const std::string& source, bool constrained);

// A region from the text of a GeoJSON file: a Polygon or MultiPolygon
// geometry (of several parts, by region_of_geometry), a Feature, or a
// FeatureCollection (or GeometryCollection).
// `choice.feature` is the index, from 0, of the member of a collection to
// use; it may be left out when exactly one member is a polygon. With
// `choice.all_features` every member, each a polygon, becomes parts of one
// region, with properties by joined_properties. A position's
// altitude, and any number after it, is dropped. Throws SetupError as
// read_wkt_region, for a feature without geometry that is the one used, and
// when a collection holds several polygons and no `feature` says which,
// naming how many there are. The CRS is WGS 84 longitude/latitude, as the
// standard says, unless an older "crs" member names another; the properties
// are those of the feature used.
LoadedRegion read_geojson_region(const std::string& text, const std::string& source, const FeatureChoice& choice,
                                 bool constrained);

}  // namespace polycover
