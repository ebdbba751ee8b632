#pragma once

#include <functional>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "problem/region.h"

namespace polycover {

// What the maps of one placement say about it besides its geometry.
struct PlacementFacts {
    // The region's name (its file's stem, or the feature's "name").
    std::string name;
    bool constrained = false;
    // Longitude/latitude solved in metres.
    bool geographic = false;
    // The file's coordinate reference system as PROJ reads it; empty: none.
    std::string crs;
    // The unit of lengths: "m", another CRS unit's name, or empty for plain
    // plane coordinates.
    std::string unit;
    // The input feature's attributes, a JSON object.
    std::string region_properties = "{}";
    // Members added to the result's JSON properties ("name": value, ...), or
    // nothing.
    std::string result_members;
    // A radius under which the region is covered for certain, in `unit`:
    // the radius itself in a plane, plus the projection's error for
    // longitude/latitude.
    double certified_radius = 0.0;
    // The first `fixed` centres were given, not placed.
    int fixed = 0;
};

// A placement as every map draws it: the region in the plane it was solved
// in and as its file has it, the centres, the radius and the farthest points
// in that plane, and the way from the plane to the file's coordinates.
struct PlacementMap {
    const Region* plane = nullptr;
    const Region* file_region = nullptr;
    std::vector<Point> centres;
    double radius = 0.0;
    std::vector<Point> farthest;
    // The siting zones in the same plane: where centres may stand, and
    // where none may. Empty: no such zone was given.
    std::vector<RegionPart> allowed_zones;
    std::vector<RegionPart> forbidden_zones;
    // Empty: the plane is the file's.
    std::function<Point(Point)> to_file;
    PlacementFacts facts;

    Point file_point(Point plane_point) const { return to_file ? to_file(plane_point) : plane_point; }
};

}  // namespace polycover
