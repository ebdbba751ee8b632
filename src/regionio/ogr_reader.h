#pragma once

#include <string>

#include "regionio/feature_choice.h"
#include "regionio/loaded_region.h"

namespace polycover {

// True when a driver of a vector format recognises the file at `path`.
bool is_vector_source(const std::string& path);

// A region from a vector source GDAL reads (GeoPackage, Shapefile, KML,
// FlatGeobuf, GML, CSV with a WKT column, ...): the feature `choice` picks,
// or the layer's only polygon feature, or with `choice.all_features` every
// feature the filter leaves, each a polygon, as the parts of one region
// (properties by joined_properties). A Polygon, a MultiPolygon of one part
// or a curved polygon (made linear) is taken, its altitude dropped; the CRS
// is the layer's, and the properties are the feature's attributes. Throws
// UnreadableRegionFile for a path that cannot be opened, and SetupError
// naming `path` for a source no driver reads, a missing layer, a filter the
// layer cannot apply, no polygon, several without a choice, or a chosen
// feature that is no polygon. The library's own messages are kept off
// stderr and out of the messages.
LoadedRegion read_ogr_region(const std::string& path, const FeatureChoice& choice, bool constrained);

}  // namespace polycover
