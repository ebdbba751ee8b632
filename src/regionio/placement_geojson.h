#pragma once

#include <string>
#include <vector>

#include "geometry/point.h"
#include "problem/region.h"

namespace polycover {

// A GeoJSON FeatureCollection of a placement, all in the file's
// coordinates: the region (role "region"), one Point per centre (role
// "centre", with its index and the radius) and each circle as a polygon of
// kCircleVertices vertices on the circle (role "circle").
std::string placement_geojson(const Region& region, const std::vector<Point>& centres, double radius);

constexpr int kCircleVertices = 72;

}  // namespace polycover
