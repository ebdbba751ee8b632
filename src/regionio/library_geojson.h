#pragma once

#include <string>
#include <vector>

namespace polycover {

// A GeoJSON text as the geometry library can take it, and what it had to
// leave out of it.
struct LibraryGeoJson {
    // The text again, every position cut to its first two numbers, and the
    // geometry of a feature without one ("geometry": null) made an empty
    // collection, which the library reads as no polygon.
    std::string text;
    // The indices, from 0, of a FeatureCollection's features without geometry.
    std::vector<int> features_without_geometry;
    // The name in the "crs" member that GeoJSON had before its standard fixed
    // WGS 84 ("urn:ogc:def:crs:EPSG::32633"), as GDAL still writes it for
    // other CRSs; empty: none.
    std::string crs;
    // The "properties" of a lone Feature, or of each feature of a
    // FeatureCollection in order, as JSON objects ("{}" for none).
    std::vector<std::string> properties;
};

// The library refuses positions with an altitude, which GeoJSON allows, and
// a null geometry, and it reads a position's first two entries without
// looking at its length, and collections recursively. Throws SetupError
// naming `source` for a text that is not JSON, a position that is not an
// array of at least two numbers, a text nested more deeply than any region
// needs, or a lone Feature without geometry.
LibraryGeoJson library_geojson(const std::string& text, const std::string& source);

}  // namespace polycover
