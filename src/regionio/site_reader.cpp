/*
 * Turns the text of a site file into a flat list of points, in text order. read_point_sites picks
 * the format: GeoJSON is parsed and walked by add_geojson, anything else is read as WKT and walked
 * by add_wkt. Both walks recurse through collections and append to one shared vector by way of
 * add_site, so the finite-coordinate rule holds for either format. A fault throws through refuse
 * and the partly filled list is lost, so a caller gets the complete list or an exception.
 */
#include "regionio/site_reader.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "geos/geos_context.h"
#include "regionio/geometry_reader.h"

namespace polycover {

namespace {

using nlohmann::json;

// Deeper nesting than any list of sites needs is refused before it can
// exhaust the stack.
constexpr int kMostNesting = 64;

[[noreturn]] void refuse(const std::string& source, const std::string& why) {
    throw std::runtime_error("site file " + source + ": " + why);
}

void add_site(std::vector<Point>& sites, double x, double y, const std::string& source) {
    if (!std::isfinite(x) || !std::isfinite(y)) refuse(source, "a site's coordinate is not a finite number");
    sites.emplace_back(x, y);
}

void add_position(std::vector<Point>& sites, const json& position, const std::string& source) {
    // The order of the tests matters: indexing a const JSON array past its end is undefined, so
    // type and size come first. Elements after the second are ignored, so [1, 2, 30] gives the
    // site (1, 2).
    if (!position.is_array() || position.size() < 2 || !position[0].is_number() || !position[1].is_number()) {
        refuse(source, "a point's coordinates are not a position [x, y]");
    }
    add_site(sites, position[0].get<double>(), position[1].get<double>(), source);
}

void add_geojson(std::vector<Point>& sites, const json& value, const std::string& source, int depth) {
    // The document itself is at depth 0, so a Point in a Feature in a FeatureCollection sits at
    // depth 2; depth 64 still passes and 65 is refused.
    if (depth > kMostNesting) refuse(source, "the collections nest too deeply");
    if (!value.is_object() || !value.contains("type") || !value["type"].is_string()) {
        refuse(source, "expected a GeoJSON object with a \"type\"");
    }
    const std::string type = value["type"].get<std::string>();
    // Returns a reference into `value`, so nothing is copied. The contains test must precede the
    // lookup, because operator[] on a const object needs the key to exist.
    const auto member = [&](const char* name) -> const json& {
        if (!value.contains(name)) refuse(source, "a " + type + " without \"" + name + "\"");
        return value[name];
    };
    if (type == "FeatureCollection" || type == "GeometryCollection") {
        const json& members = member(type == "FeatureCollection" ? "features" : "geometries");
        if (!members.is_array()) refuse(source, "the members of a " + type + " are not a list");
        // An empty collection adds nothing and is not refused here; the check at the end of
        // read_point_sites catches a document that gives no site at all.
        for (const json& part : members) add_geojson(sites, part, source, depth + 1);
    } else if (type == "Feature") {
        const json& geometry = member("geometry");
        if (geometry.is_null()) refuse(source, "a feature without a geometry");
        add_geojson(sites, geometry, source, depth + 1);
    } else if (type == "Point") {
        add_position(sites, member("coordinates"), source);
    } else if (type == "MultiPoint") {
        const json& positions = member("coordinates");
        if (!positions.is_array()) refuse(source, "a MultiPoint's coordinates are not a list");
        for (const json& position : positions) add_position(sites, position, source);
    } else {
        refuse(source, "holds a " + type + ", but sites are points");
    }
}

void add_wkt(std::vector<Point>& sites, const geos::Context& context, const GEOSGeometry* geometry,
             const std::string& source) {
    const GEOSContextHandle_t handle = context.handle();
    const int type = GEOSGeomTypeId_r(handle, geometry);
    if (type == GEOS_MULTIPOINT || type == GEOS_GEOMETRYCOLLECTION) {
        for (int i = 0; i < GEOSGetNumGeometries_r(handle, geometry); ++i) {
            // The child still belongs to its parent geometry, so it must not be destroyed here.
            add_wkt(sites, context, GEOSGetGeometryN_r(handle, geometry, i), source);
        }
        return;
    }
    if (type != GEOS_POINT) {
        // The library allocates the name, and its caller frees it.
        char* name = GEOSGeomType_r(handle, geometry);
        // Copied before the free, and freed before refuse throws, so the message stays valid and
        // the name does not leak.
        const std::string kind = name != nullptr ? name : "geometry";
        GEOSFree_r(handle, name);
        refuse(source, "holds a " + kind + ", but sites are points");
    }
    // An empty point has no coordinates, and x and y start at 0, so it is refused before it could
    // pass for a site at the origin.
    if (GEOSisEmpty_r(handle, geometry) == 1) refuse(source, "holds an empty point");
    double x = 0.0, y = 0.0;
    GEOSGeomGetX_r(handle, geometry, &x);
    GEOSGeomGetY_r(handle, geometry, &y);
    add_site(sites, x, y, source);
}

}  // namespace

std::vector<Point> read_point_sites(const std::string& text, RegionFileFormat format, const std::string& source) {
    std::vector<Point> sites;
    if (format == RegionFileFormat::GeoJson) {
        json document;
        try {
            document = json::parse(text);
        } catch (const json::exception&) {
            // Also reached for a number too large for a double, such as 1e999, which the parser
            // rejects itself.
            refuse(source, "not valid JSON");
        }
        add_geojson(sites, document, source, 0);
    } else {
        // Declared before the geometry so that it is destroyed after it; the geometry's release
        // needs a live context.
        const geos::Context context;
        const geos::Geometry geometry = geos::read_wkt(context, split_ewkt(text).geometry);
        if (!geometry) refuse(source, "not valid WKT");
        add_wkt(sites, context, geometry.get(), source);
    }
    if (sites.empty()) refuse(source, "holds no site");
    return sites;
}

}  // namespace polycover
