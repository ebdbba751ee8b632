#include "regionio/geojson_positions.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace polycover {

namespace {

using nlohmann::json;

// The geometry library reads collections recursively; a text nested deeper
// than any region needs is refused before it can exhaust the stack.
constexpr int kMostNesting = 64;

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

// A geometry's own positions; nothing for anything else.
std::optional<std::string> malformed_geometry(const json& node) {
    if (!node.contains("type") || !node["type"].is_string() || !node.contains("coordinates")) return std::nullopt;
    const std::string type = node["type"].get<std::string>();
    const auto depth = position_depths().find(type);
    if (depth == position_depths().end()) return std::nullopt;
    return malformed_at(node["coordinates"], depth->second, type);
}

}  // namespace

// Every object of the text is looked at, not only those where GeoJSON puts
// geometries: the geometry library reads a feature's geometry whatever the
// feature's own type says. The walk keeps its own stack, since the text may
// nest without bound.
std::optional<std::string> malformed_geojson_position(const std::string& text) {
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) return std::nullopt;
    std::vector<std::pair<const json*, int>> pending{{&document, 0}};
    while (!pending.empty()) {
        const auto [node, nesting] = pending.back();
        pending.pop_back();
        if (nesting > kMostNesting) return "it is nested more than " + std::to_string(kMostNesting) + " deep";
        if (node->is_object()) {
            if (std::optional<std::string> fault = malformed_geometry(*node)) return fault;
        }
        if (node->is_structured()) {
            for (const json& child : *node) pending.emplace_back(&child, nesting + 1);
        }
    }
    return std::nullopt;
}

}  // namespace polycover
