#pragma once

#include <optional>
#include <string>

#include "regionio/loaded_region.h"

namespace polycover {

// Which feature of a layered source is the region.
struct FeatureChoice {
    // The layer by name; empty: the only layer that can hold polygons.
    std::string layer;
    // An SQL WHERE clause on the layer's attributes ("fid = 3", "name = 'Park'").
    std::string where;
    // A GeoJSON collection's member, from 0; a layer's feature by its id
    // (FID), as GIS tools show it, among those the filter leaves.
    std::optional<int> feature;
};

// True when a driver of a vector format recognises the file at `path`.
bool is_vector_source(const std::string& path);

// A region from a vector source GDAL reads (GeoPackage, Shapefile, KML,
// FlatGeobuf, GML, CSV with a WKT column, ...): the feature `choice` picks,
// or the layer's only polygon feature. A Polygon, a MultiPolygon of one part
// or a curved polygon (made linear) is taken, its altitude dropped; the CRS
// is the layer's, and the properties are the feature's attributes. Throws
// UnreadableRegionFile for a path that cannot be opened, and SetupError
// naming `path` for a source no driver reads, a missing layer, a filter the
// layer cannot apply, no polygon, several without a choice, or a chosen
// feature that is no polygon. The library's own messages are kept off
// stderr and out of the messages.
LoadedRegion read_ogr_region(const std::string& path, const FeatureChoice& choice, bool constrained);

}  // namespace polycover
