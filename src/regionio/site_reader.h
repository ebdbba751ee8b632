#pragma once

#include <string>
#include <vector>

#include "geometry/point.h"
#include "polycover/polycover.h"

namespace polycover {

// The points of a WKT text (a POINT, a MULTIPOINT or a collection of them)
// or a GeoJSON text (Point and MultiPoint geometries, alone, in features, in
// collections), in the text's order. Throws std::runtime_error "site file
// <source>: ..." for another geometry, an empty one, a coordinate that is
// not finite, or no point at all.
std::vector<Point> read_point_sites(const std::string& text, RegionFileFormat format, const std::string& source);

}  // namespace polycover
