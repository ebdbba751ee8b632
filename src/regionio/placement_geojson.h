#pragma once

#include <functional>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "problem/region.h"

namespace polycover {

// A GeoJSON FeatureCollection of a placement: the region as the file has it
// (role "region", with `region_properties`, a JSON object's members or
// nothing), one Point per centre (role "centre", with its index and the
// radius) and each circle as a polygon of kCircleVertices vertices on the
// circle (role "circle"). Centres and radius are given in a plane, and
// centres and circles are written through `to_output` (the inverse
// projection of a geographic region, else the identity).
std::string placement_geojson(const Region& file_region, const std::vector<Point>& centres, double radius,
                              const std::function<Point(Point)>& to_output = {},
                              const std::string& region_properties = "");

constexpr int kCircleVertices = 72;

}  // namespace polycover
