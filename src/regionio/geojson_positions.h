#pragma once

#include <optional>
#include <string>

namespace polycover {

// The first position of a GeoJSON text's geometries that is not an array of
// at least two numbers, described for a message; also a text nested more
// deeply than any region needs. Nothing when there is neither, or when the
// text is not JSON at all (the geometry reader says why then). The geometry
// library reads a position's first two entries without looking at its
// length, and collections recursively, so such a text must not reach it.
std::optional<std::string> malformed_geojson_position(const std::string& text);

}  // namespace polycover
