#pragma once

#include <string>

#include "regionio/placement_map.h"

namespace polycover {

// The one line every picture of a placement is titled with: the region's
// name, n, the radius with its unit, and "free" or "constrained".
std::string placement_title(const PlacementMap& map);

// The name a person knows the region by: the input feature's "name"
// attribute (`properties` is a JSON object) when it has one, else `fallback`.
std::string region_name(const std::string& properties, const std::string& fallback);

// " " and the unit of lengths, or nothing for plain plane coordinates.
std::string unit_suffix(const PlacementMap& map);

// `text` with XML's (and HTML's) five reserved characters as entities, for
// names that come from a file.
std::string markup_escaped(const std::string& text);

}  // namespace polycover
