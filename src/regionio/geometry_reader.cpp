/*
 * Turns WKT text, GeoJSON text or a ready GEOS geometry into a Region of polygon parts. The text
 * readers parse into a GEOS geometry, which region_of_geometry, or all_members when each feature
 * is wanted, opens into its non-empty polygons and copies out ring by ring. GeoJSON passes through
 * library_geojson first, whose properties and list of features without geometry are matched to the
 * collection's members by index. The polygons and rings handled on the way are borrowed from the
 * parsed geometry, so it and its context must outlive them. Unusable input ends in a SetupError
 * naming the source.
 */
#include "regionio/geometry_reader.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "geos/geos_context.h"
#include "regionio/joined_properties.h"
#include "regionio/library_geojson.h"
#include "regionio/region_crs.h"
#include "regionio/setup_error.h"
#include "regionio/wkt_extent.h"

namespace polycover {

namespace {

// Callers rely on this not returning: they go on after a failed check without a return of their
// own.
[[noreturn]] void refuse(const std::string& source, const std::string& why) {
    throw SetupError("region file " + source + ": " + why);
}

std::string type_name(int type) {
    switch (type) {
    case GEOS_POINT: return "a point";
    case GEOS_LINESTRING: return "a line string";
    case GEOS_LINEARRING: return "a linear ring";
    case GEOS_POLYGON: return "a polygon";
    case GEOS_MULTIPOINT: return "a multipoint";
    case GEOS_MULTILINESTRING: return "a multi line string";
    case GEOS_MULTIPOLYGON: return "a multipolygon";
    default: return "a geometry collection";
    }
}

// Goes by type alone, so an empty polygon passes here and is dropped later by collect_polygons.
bool is_polygonal(GEOSContextHandle_t handle, const GEOSGeometry* geometry) {
    const int type = GEOSGeomTypeId_r(handle, geometry);
    return type == GEOS_POLYGON || type == GEOS_MULTIPOLYGON;
}

// The non-empty polygons of `geometry`, collections opened; refuses any
// other kind of part.
void collect_polygons(GEOSContextHandle_t handle, const GEOSGeometry* geometry, const std::string& source,
                      std::vector<const GEOSGeometry*>& polygons) {
    const int type = GEOSGeomTypeId_r(handle, geometry);
    if (type == GEOS_POLYGON) {
        // Emptiness is looked at for polygons only: POLYGON EMPTY is skipped, while POINT EMPTY is
        // still refused for its type.
        if (GEOSisEmpty_r(handle, geometry) == 0) polygons.push_back(geometry);
    } else if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
        const int parts = GEOSGetNumGeometries_r(handle, geometry);
        for (int i = 0; i < parts; ++i)
            collect_polygons(handle, GEOSGetGeometryN_r(handle, geometry, i), source, polygons);
    } else {
        refuse(source, "it holds " + type_name(type) + "; only a polygon can be covered");
    }
}

// GEOS rings repeat their first vertex at the end, while a Polygon leaves the closing edge
// implied: 0 0, 1 0, 1 1, 0 0 becomes 0 0, 1 0, 1 1 before redundant vertices are removed.
Polygon ring_without_closing_vertex(const geos::Context& context, const GEOSGeometry* ring) {
    Polygon vertices = geos::ring_vertices(context, ring);
    // In a ring of one vertex, front and back are the same element, so without the size test its
    // only vertex would go; on an empty ring neither may be called.
    if (vertices.size() > 1 && vertices.front() == vertices.back()) vertices.pop_back();
    return without_redundant_vertices(std::move(vertices));
}

RegionPart part_of(const geos::Context& context, const GEOSGeometry* polygon) {
    const GEOSContextHandle_t handle = context.handle();
    RegionPart part{ring_without_closing_vertex(context, GEOSGetExteriorRing_r(handle, polygon)), {}};
    const int hole_count = GEOSGetNumInteriorRings_r(handle, polygon);
    for (int i = 0; i < hole_count; ++i) {
        part.holes.push_back(ring_without_closing_vertex(context, GEOSGetInteriorRingN_r(handle, polygon, i)));
    }
    return part;
}

Region region_of_polygons(const geos::Context& context, const std::vector<const GEOSGeometry*>& polygons,
                          bool constrained) {
    std::vector<RegionPart> parts;
    for (const GEOSGeometry* polygon : polygons) parts.push_back(part_of(context, polygon));
    return Region(std::move(parts), constrained);
}

}  // namespace

Region region_of_geometry(const geos::Context& context, const GEOSGeometry* geometry, const std::string& source,
                          bool constrained) {
    const GEOSContextHandle_t handle = context.handle();
    std::vector<const GEOSGeometry*> polygons;
    collect_polygons(handle, geometry, source, polygons);
    // POLYGON EMPTY and a multipolygon of empty parts end here too, since only non-empty polygons
    // were gathered.
    if (polygons.empty()) refuse(source, "it holds no polygon");
    // One multipolygon says that its polygons are one region; polygons
    // gathered from a collection might be alternatives.
    if (polygons.size() > 1 && GEOSGeomTypeId_r(handle, geometry) != GEOS_MULTIPOLYGON) {
        refuse(source, "it holds " + std::to_string(polygons.size()) +
                           " separate polygons; give them as one MULTIPOLYGON to cover them all as one region");
    }
    return region_of_polygons(context, polygons, constrained);
}

namespace {

// The index of the member of a collection that `feature` picks, or its only polygonal
// member; `empty_members` are the features without geometry.
int chosen_member(GEOSContextHandle_t handle, const GEOSGeometry* collection,
                                  std::optional<int> feature, const std::vector<int>& empty_members,
                                  const std::string& source) {
    const int members = GEOSGetNumGeometries_r(handle, collection);
    if (feature) {
        if (*feature >= members) {
            refuse(source, "--feature " + std::to_string(*feature) + " asks for a member it does not have; it has " +
                               std::to_string(members) + " (0 to " + std::to_string(members - 1) + ")");
        }
        // This has to come before the type test: library_geojson put an empty collection in place
        // of the null geometry, and the message would otherwise call the member a geometry
        // collection.
        if (std::find(empty_members.begin(), empty_members.end(), *feature) != empty_members.end()) {
            refuse(source, "member " + std::to_string(*feature) + " has no geometry (\"geometry\": null)");
        }
        const GEOSGeometry* member = GEOSGetGeometryN_r(handle, collection, *feature);
        if (!is_polygonal(handle, member)) {
            refuse(source, "member " + std::to_string(*feature) + " is " + type_name(GEOSGeomTypeId_r(handle, member)) +
                               ", not a polygon");
        }
        return *feature;
    }
    // Without an index the choice must be unambiguous: from a point, a polygon and a line string,
    // index 1 is returned, but a second polygon among them makes it a refusal.
    std::vector<int> polygonal;
    for (int i = 0; i < members; ++i) {
        if (is_polygonal(handle, GEOSGetGeometryN_r(handle, collection, i))) polygonal.push_back(i);
    }
    if (polygonal.empty()) refuse(source, "none of its " + std::to_string(members) + " members is a polygon");
    if (polygonal.size() > 1) {
        refuse(source, "it holds " + std::to_string(polygonal.size()) + " polygon features (of " +
                           std::to_string(members) + " members); choose one with --feature INDEX, from 0 to " +
                           std::to_string(members - 1));
    }
    return polygonal.front();
}

// Every member of a collection as the parts of one region; a member that is
// no polygon is refused by its index, as when it is the one chosen.
LoadedRegion all_members(const geos::Context& context, const GEOSGeometry* collection, const LibraryGeoJson& prepared,
                         const std::string& source, bool constrained) {
    const GEOSContextHandle_t handle = context.handle();
    const int members = GEOSGetNumGeometries_r(handle, collection);
    std::vector<const GEOSGeometry*> polygons;
    for (int i = 0; i < members; ++i) {
        // Called for its refusals only; the index it returns is i itself.
        chosen_member(handle, collection, i, prepared.features_without_geometry, source);
        collect_polygons(handle, GEOSGetGeometryN_r(handle, collection, i), source, polygons);
    }
    // Reached when the collection has no members, or when its polygon members are all empty.
    if (polygons.empty()) refuse(source, "it holds no polygon");
    LoadedRegion loaded{region_of_polygons(context, polygons, constrained)};
    loaded.properties = joined_properties(prepared.properties);
    return loaded;
}

}  // namespace

// Splits "SRID=4326;POINT (1 2)" into 4326 and "POINT (1 2)", whatever the prefix's case and the
// blanks before it. Text that does not match the prefix in full comes back whole and without a
// code, which leaves the WKT reader to judge it.
EwktText split_ewkt(const std::string& text) {
    std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || text.size() - start < 5) return {std::nullopt, text};
    std::string prefix = text.substr(start, 5);
    std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const std::size_t semicolon = text.find(';', start);
    if (prefix != "SRID=" || semicolon == std::string::npos) return {std::nullopt, text};
    // For "SRID=4326;" start is 0 and semicolon is 9, so the digits are the 4 characters from
    // index 5.
    const std::string digits = text.substr(start + 5, semicolon - start - 5);
    // Nine digits make at most 999999999, which fits an int, so std::stoi cannot throw for range.
    // A sign or a blank among the digits counts as no prefix.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return {std::nullopt, text};
    }
    return {std::stoi(digits), text.substr(semicolon + 1)};
}

// The code of an EWKT prefix is dropped here; a caller that wants it has to call split_ewkt on the
// same text.
Region read_wkt_region(const std::string& text, const std::string& source, bool constrained) {
    const std::string geometry_text = split_ewkt(text).geometry;
    const geos::Context context;
    const geos::Geometry geometry = geos::read_wkt(context, geometry_text);
    // The library's own words name its parser's states, not the user's text.
    if (!geometry) refuse(source, "not readable as WKT (a polygon reads POLYGON ((0 0, 1 0, 1 1, 0 0)))");
    if (const std::optional<std::string> beyond = wkt_beyond_one_geometry(geometry_text)) refuse(source, *beyond);
    return region_of_geometry(context, geometry.get(), source, constrained);
}

LoadedRegion read_geojson_region(const std::string& text, const std::string& source, const FeatureChoice& choice,
                                 bool constrained) {
    const LibraryGeoJson prepared = library_geojson(text, source);
    const geos::Context context;
    const GEOSContextHandle_t handle = context.handle();
    GEOSGeoJSONReader* reader = GEOSGeoJSONReader_create_r(handle);
    const geos::Geometry geometry =
        geos::own(context, GEOSGeoJSONReader_readGeometry_r(handle, reader, prepared.text.c_str()));
    // The reader is a raw pointer and refuse throws, so it is released before the result is looked
    // at.
    GEOSGeoJSONReader_destroy_r(handle, reader);
    if (!geometry) {
        refuse(source, "not readable as GeoJSON: it is JSON, but no geometry, Feature or FeatureCollection of them");
    }
    // GEOS reads a FeatureCollection as a geometry collection with a member for each feature,
    // which is why member and feature indices agree.
    const bool collection = GEOSGeomTypeId_r(handle, geometry.get()) == GEOS_GEOMETRYCOLLECTION;
    if (choice.feature && !collection) {
        refuse(source, "--feature needs a FeatureCollection; the file holds one geometry");
    }
    // The standard fixes WGS 84 longitude/latitude; only the older "crs"
    // member names another.
    const std::string crs = prepared.crs.empty() ? "EPSG:4326" : crs_name(prepared.crs, source);
    // For a lone geometry, all features means that one, so it takes the path below.
    if (choice.all_features && collection) {
        LoadedRegion loaded = all_members(context, geometry.get(), prepared, source, constrained);
        loaded.crs = crs;
        return loaded;
    }
    // A lone geometry counts as member 0, which is also where a lone Feature's properties stand.
    const int member =
        collection ? chosen_member(handle, geometry.get(), choice.feature, prepared.features_without_geometry, source) : 0;
    const GEOSGeometry* chosen = collection ? GEOSGetGeometryN_r(handle, geometry.get(), member) : geometry.get();
    LoadedRegion loaded{region_of_geometry(context, chosen, source, constrained)};
    loaded.crs = crs;
    // A bare geometry has no entry in the properties, so the index can lie past their end; the
    // default "{}" then stays.
    if (static_cast<std::size_t>(member) < prepared.properties.size()) loaded.properties = prepared.properties[member];
    return loaded;
}

}  // namespace polycover
