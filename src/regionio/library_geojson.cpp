#include "regionio/library_geojson.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "regionio/setup_error.h"

namespace polycover {

namespace {

using nlohmann::json;

// The geometry library reads collections recursively; a text nested deeper
// than any region needs is refused before it can exhaust the stack.
constexpr int kMostNesting = 64;

[[noreturn]] void refuse(const std::string& source, const std::string& why) {
    throw SetupError("region file " + source + ": " + why);
}

// How deep a geometry type nests its positions in "coordinates".
const std::map<std::string, int>& position_depths() {
    static const std::map<std::string, int> depths{
        {"Point", 0}, {"MultiPoint", 1}, {"LineString", 1}, {"Polygon", 2}, {"MultiLineString", 2}, {"MultiPolygon", 3},
    };
    return depths;
}

bool is_position(const json& value) {
    return value.is_array() && value.size() >= 2 &&
           std::all_of(value.begin(), value.end(), [](const json& entry) { return entry.is_number(); });
}

// Cuts every position under `value` to x and y; the description of the
// first that is no position.
std::optional<std::string> cut_positions(json& value, int depth, const std::string& type) {
    if (depth == 0) {
        // An empty point is a point without coordinates, not a short one.
        if (type == "Point" && value.is_array() && value.empty()) return std::nullopt;
        if (!is_position(value)) {
            return "a position of a " + type + " is " +
                   value.dump(-1, ' ', true, json::error_handler_t::replace).substr(0, 40) +
                   ", not an array of at least two numbers";
        }
        value.erase(value.begin() + 2, value.end());
        return std::nullopt;
    }
    if (!value.is_array()) return std::nullopt;
    for (json& part : value) {
        if (std::optional<std::string> fault = cut_positions(part, depth - 1, type)) return fault;
    }
    return std::nullopt;
}

// A geometry's own positions; nothing for anything else.
std::optional<std::string> cut_geometry(json& node) {
    if (!node.contains("type") || !node["type"].is_string() || !node.contains("coordinates")) return std::nullopt;
    const std::string type = node["type"].get<std::string>();
    const auto depth = position_depths().find(type);
    if (depth == position_depths().end()) return std::nullopt;
    return cut_positions(node["coordinates"], depth->second, type);
}

bool is_of_type(const json& node, const char* type) {
    return node.is_object() && node.contains("type") && node["type"] == type;
}

bool without_geometry(const json& node) {
    return node.is_object() && node.contains("geometry") && node["geometry"].is_null();
}

json empty_collection() { return json{{"type", "GeometryCollection"}, {"geometries", json::array()}}; }

std::string properties_of(const json& feature) {
    if (!feature.is_object() || !feature.contains("properties") || !feature["properties"].is_object()) return "{}";
    return feature["properties"].dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string named_crs(const json& document) {
    if (!document.is_object() || !document.contains("crs")) return {};
    const json& crs = document["crs"];
    if (!crs.is_object() || !crs.contains("properties") || !crs["properties"].is_object()) return {};
    const json& properties = crs["properties"];
    if (!properties.contains("name") || !properties["name"].is_string()) return {};
    return properties["name"].get<std::string>();
}

}  // namespace

// Every object of the text is looked at, not only those where GeoJSON puts
// geometries: the geometry library reads a feature's geometry whatever the
// feature's own type says. The walk keeps its own stack, since the text may
// nest without bound, and it ends before the text is written again, which
// recurses.
LibraryGeoJson library_geojson(const std::string& text, const std::string& source) {
    json document;
    try {
        document = json::parse(text);
    } catch (const json::parse_error& error) {
        refuse(source, "not readable as GeoJSON: it stops being JSON at byte " + std::to_string(error.byte));
    } catch (const json::out_of_range&) {
        refuse(source, "not readable as GeoJSON: a number in it is beyond the range of a double");
    }
    LibraryGeoJson prepared;
    if (without_geometry(document)) refuse(source, "its feature has no geometry (\"geometry\": null)");
    prepared.crs = named_crs(document);
    if (is_of_type(document, "Feature")) prepared.properties.push_back(properties_of(document));
    if (is_of_type(document, "FeatureCollection") && document.contains("features") &&
        document["features"].is_array()) {
        json& features = document["features"];
        for (std::size_t i = 0; i < features.size(); ++i) {
            prepared.properties.push_back(properties_of(features[i]));
            if (!without_geometry(features[i])) continue;
            features[i]["geometry"] = empty_collection();
            prepared.features_without_geometry.push_back(static_cast<int>(i));
        }
    }
    std::vector<std::pair<json*, int>> pending{{&document, 0}};
    while (!pending.empty()) {
        const auto [node, nesting] = pending.back();
        pending.pop_back();
        if (nesting > kMostNesting) refuse(source, "it is nested more than " + std::to_string(kMostNesting) + " deep");
        if (node->is_object()) {
            if (std::optional<std::string> fault = cut_geometry(*node)) refuse(source, *fault);
        }
        if (node->is_structured()) {
            for (json& child : *node) pending.emplace_back(&child, nesting + 1);
        }
    }
    prepared.text = document.dump(-1, ' ', false, json::error_handler_t::replace);
    return prepared;
}

}  // namespace polycover
