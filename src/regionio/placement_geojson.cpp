/*
 * Writes a placement, or a list of uncovered pieces, as GeoJSON text. placement_geojson sets up
 * the transform to longitude/latitude if the file has a CRS, has placement_shapes compute the
 * geometry with it, and then wraps region, centres, circles, farthest points and zones as features
 * told apart by their "role". The result's facts are built once and go both into the collection's
 * properties and into the region feature. Polygons pass through one helper, which decides between
 * Polygon and MultiPolygon.
 */
#include "regionio/placement_geojson.h"

#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "regionio/antimeridian.h"
#include "regionio/output_crs.h"
#include "regionio/placement_shapes.h"
#include "regionio/setup_error.h"

namespace polycover {

namespace {

using nlohmann::ordered_json;

// Attributes read from a file need not be UTF-8: a byte that is not is
// replaced rather than failing the whole map.
std::string text_of(const ordered_json& value) {
    // The indent of -1 keeps the value on one line, which the line-per-feature layout of
    // placement_geojson relies on.
    return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

ordered_json position(Point p) { return ordered_json::array({p.x, p.y}); }

// Closed, as GeoJSON wants its rings.
ordered_json ring(const Polygon& vertices) {
    ordered_json positions = ordered_json::array();
    for (const Point& p : vertices) positions.push_back(position(p));
    // The first vertex is repeated, so a triangle gives four positions. The ring must have at
    // least one vertex, since front() of an empty one is undefined.
    positions.push_back(position(vertices.front()));
    return positions;
}

ordered_json rings_of(const RegionPart& part) {
    // The border comes first and the holes after it, the order by which GeoJSON tells them apart.
    ordered_json rings = ordered_json::array({ring(part.border)});
    for (const Polygon& hole : part.holes) rings.push_back(ring(hole));
    return rings;
}

// A polygon of one part stays the Polygon it always was; a region of several
// parts, or a polygon in longitude/latitude cut at the antimeridian (a plane
// is not cut), becomes a MultiPolygon.
ordered_json polygon(const std::vector<RegionPart>& wholes, bool lonlat) {
    // Parts are counted after cutting: a region of two parts, one of them cut in two at the
    // antimeridian, ends as a MultiPolygon of three.
    std::vector<RegionPart> parts;
    for (const RegionPart& whole : wholes) {
        if (!lonlat) {
            parts.push_back(whole);
            continue;
        }
        for (RegionPart& part : antimeridian_parts(whole)) parts.push_back(std::move(part));
    }
    if (parts.size() == 1) return {{"type", "Polygon"}, {"coordinates", rings_of(parts.front())}};
    ordered_json polygons = ordered_json::array();
    for (const RegionPart& part : parts) polygons.push_back(rings_of(part));
    return {{"type", "MultiPolygon"}, {"coordinates", polygons}};
}

ordered_json point(Point p) { return {{"type", "Point"}, {"coordinates", position(p)}}; }

ordered_json feature(ordered_json properties, ordered_json geometry) {
    return {{"type", "Feature"}, {"properties", std::move(properties)}, {"geometry", std::move(geometry)}};
}

ordered_json result_object(const PlacementMap& map) {
    const PlacementFacts& facts = map.facts;
    ordered_json result{
        {"n", map.centres.size()},
        {"radius", map.radius},
        {"radius_unit", facts.unit},
        {"constrained", facts.constrained},
        {"flag", facts.constrained ? 1 : 0},
        {"certified_radius", facts.certified_radius},
        {"version", POLYCOVER_VERSION},
        {"region", facts.name},
        {"crs", facts.crs.empty() ? ordered_json() : ordered_json(facts.crs)},
    };
    // result_members holds bare members without braces, so "a": 1 parses as {"a": 1} and an empty
    // text as {}. A name already in the result keeps its place and takes the new value; malformed
    // text makes the parser throw.
    const ordered_json members = ordered_json::parse("{" + facts.result_members + "}");
    for (const auto& [key, value] : members.items()) result[key] = value;
    return result;
}

// The input feature's attributes with the result's beside them; the
// result's win a clash of names, since the maps are read by them.
ordered_json region_properties(const PlacementMap& map, const ordered_json& result) {
    // With exceptions off, broken JSON yields a discarded value, which is no object either, so
    // both cases end in the SetupError below.
    ordered_json properties = ordered_json::parse(map.facts.region_properties, nullptr, false);
    if (!properties.is_object()) throw SetupError("the region's attributes are no JSON object");
    // Replaces an attribute of the input that is itself called "role", because readers find the
    // region by this value.
    properties["role"] = "region";
    for (const auto& [key, value] : result.items()) properties[key] = value;
    return properties;
}

}  // namespace

std::string placement_geojson(const PlacementMap& map) {
    const PlacementFacts& facts = map.facts;
    // Plane coordinates without a CRS belong nowhere on Earth: no transform
    // can take them to longitude/latitude.
    std::optional<LonLatTransform> to_lonlat;
    // Built in place, since LonLatTransform can be neither copied nor moved.
    if (!facts.crs.empty()) to_lonlat.emplace(facts.crs);
    // An empty function stands for no transform. The lambda holds to_lonlat by reference, which
    // lives until this function returns.
    const PlacementShapes shapes =
        placement_shapes(map, to_lonlat ? [&to_lonlat](Point p) { return (*to_lonlat)(p); } : std::function<Point(Point)>());
    const ordered_json result = result_object(map);

    std::vector<ordered_json> features;
    // True for coordinates that were transformed and for those that were longitude/latitude from
    // the start; it turns on the antimeridian cut and leaves out the "crs" member.
    const bool lonlat = to_lonlat || facts.geographic;
    features.push_back(feature(region_properties(map, result), polygon(shapes.region, lonlat)));
    for (std::size_t i = 0; i < shapes.centres.size(); ++i) {
        // The properties carry the centre in the file's own coordinates, while the geometry comes
        // from shapes and may be transformed. Both lists are read with the same index, so their
        // order must agree.
        const Point file = map.file_point(map.centres[i]);
        // The fixed sites come first among the centres: with facts.fixed at 2, indices 0 and 1 are
        // marked fixed and index 2 is not.
        features.push_back(feature({{"role", "centre"},
                                    {"index", i},
                                    {"x", file.x},
                                    {"y", file.y},
                                    {"radius", map.radius},
                                    {"fixed", static_cast<int>(i) < facts.fixed}},
                                   point(shapes.centres[i])));
    }
    for (std::size_t i = 0; i < shapes.circles.size(); ++i) {
        features.push_back(
            feature({{"role", "circle"}, {"index", i}, {"radius", map.radius}}, polygon({{shapes.circles[i], {}}}, lonlat)));
    }
    for (const Point& p : shapes.farthest) {
        features.push_back(feature({{"role", "farthest"}, {"distance", map.radius}}, point(p)));
    }
    for (std::size_t i = 0; i < shapes.allowed_zones.size(); ++i) {
        features.push_back(
            feature({{"role", "sites_in"}, {"index", i}}, polygon({shapes.allowed_zones[i]}, lonlat)));
    }
    for (std::size_t i = 0; i < shapes.forbidden_zones.size(); ++i) {
        features.push_back(
            feature({{"role", "sites_outside"}, {"index", i}}, polygon({shapes.forbidden_zones[i]}, lonlat)));
    }

    // The collection is assembled by hand so that each feature gets a line of its own.
    std::ostringstream out;
    out << R"({"type": "FeatureCollection", )";
    if (!lonlat) {
        out << R"("crs": )" << text_of(ordered_json{{"type", "name"}, {"properties", {{"name", kLocalPlaneCrs}}}})
            << ", ";
    }
    out << R"("properties": )" << text_of(result) << ", \"features\": [\n";
    // The separator goes before each feature but the first, so no comma trails the last.
    for (std::size_t i = 0; i < features.size(); ++i) out << (i == 0 ? "" : ",\n") << text_of(features[i]);
    out << "\n]}\n";
    return out.str();
}

std::string pieces_geojson(const std::vector<RegionPart>& pieces) {
    ordered_json features = ordered_json::array();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Passing false for lonlat keeps the coordinates as given, with no cut at the
        // antimeridian.
        features.push_back(feature({{"role", "uncovered"}, {"index", i}}, polygon({pieces[i]}, false)));
    }
    return text_of({{"type", "FeatureCollection"}, {"features", features}}) + "\n";
}

}  // namespace polycover
