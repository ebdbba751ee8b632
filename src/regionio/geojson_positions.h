#pragma once

#include <optional>
#include <string>

namespace polycover {

// The first position of a GeoJSON text's geometries (through feature
// collections, features and geometry collections) that is not an array of
// at least two numbers, described for a message; nothing when every one is,
// or when the text is not JSON at all (the geometry reader says why then);
// also collections nested too deeply to walk. The geometry library reads a
// position's first two entries without looking at its length, so such a text
// must not reach it.
std::optional<std::string> malformed_geojson_position(const std::string& text);

}  // namespace polycover
