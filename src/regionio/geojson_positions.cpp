#include "regionio/geojson_positions.h"

#include <algorithm>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace polycover {

namespace {

using nlohmann::json;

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

std::optional<std::string> malformed_at(const json& value, int depth, const std::string& type) {
    if (depth == 0) {
        // An empty point is a point without coordinates, not a short one.
        if (is_position(value) || (type == "Point" && value.is_array() && value.empty())) return std::nullopt;
        return "a position of a " + type + " is " +
               value.dump(-1, ' ', true, json::error_handler_t::replace).substr(0, 40) +
               ", not an array of at least two numbers";
    }
    if (!value.is_array()) return std::nullopt;
    for (const json& part : value) {
        if (std::optional<std::string> fault = malformed_at(part, depth - 1, type)) return fault;
    }
    return std::nullopt;
}

// Collections nest collections; the reader goes no deeper than this.
constexpr int kMostNesting = 64;

std::optional<std::string> malformed_in(const json& node, int nesting = 0) {
    if (!node.is_object() || !node.contains("type") || !node["type"].is_string()) return std::nullopt;
    if (nesting > kMostNesting) return "collections nested more than " + std::to_string(kMostNesting) + " deep";
    const std::string type = node["type"].get<std::string>();
    const auto member = [&](const char* key) -> std::optional<std::string> {
        if (!node.contains(key)) return std::nullopt;
        const json& value = node[key];
        if (!value.is_array()) return malformed_in(value, nesting + 1);
        for (const json& part : value) {
            if (std::optional<std::string> fault = malformed_in(part, nesting + 1)) return fault;
        }
        return std::nullopt;
    };
    if (type == "FeatureCollection") return member("features");
    if (type == "Feature") return member("geometry");
    if (type == "GeometryCollection") return member("geometries");
    const auto depth = position_depths().find(type);
    if (depth == position_depths().end() || !node.contains("coordinates")) return std::nullopt;
    return malformed_at(node["coordinates"], depth->second, type);
}

}  // namespace

std::optional<std::string> malformed_geojson_position(const std::string& text) {
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) return std::nullopt;
    return malformed_in(document);
}

}  // namespace polycover
