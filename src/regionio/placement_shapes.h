#pragma once

#include <functional>
#include <vector>

#include "geometry/point.h"
#include "problem/region.h"
#include "regionio/placement_map.h"

namespace polycover {

// Vertices of each circle's polygon: enough that a picture shows a circle,
// few enough that thousands of circles stay a small file.
constexpr int kCircleVertices = 72;

// The polygon of kCircleVertices vertices around the circle, its edges
// touching it, so that it holds the whole circle.
Polygon circumscribed_circle(Point centre, double radius);

// The ring counterclockwise (or clockwise) in its coordinates.
Polygon oriented(Polygon ring, bool counterclockwise);

// A placement's geometry in one output's coordinates, rings by the
// right-hand rule (border and circles counterclockwise, holes clockwise) in
// those coordinates, each ring without its closing vertex.
struct PlacementShapes {
    // The region's parts, in the region's order.
    std::vector<RegionPart> region;
    std::vector<Point> centres;
    std::vector<Polygon> circles;
    std::vector<Point> farthest;
    std::vector<RegionPart> allowed_zones;
    std::vector<RegionPart> forbidden_zones;
};

// The file's coordinates taken through `from_file` (empty: as they are).
// Circles are built in the solving plane, where they are round, and then
// mapped.
PlacementShapes placement_shapes(const PlacementMap& map, const std::function<Point(Point)>& from_file = {});

}  // namespace polycover
