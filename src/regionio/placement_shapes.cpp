/*
 * Converts a placement's plane and file geometry into one output's coordinates. Each point is
 * mapped first, and each ring is given its direction afterwards, from its area in the output's
 * coordinates. The region starts from the file's own vertices, whereas centres, circles, farthest
 * points and zones start in the solving plane and pass through the file's coordinates.
 */
#include "regionio/placement_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace polycover {

namespace {

// Sums a fan of triangles; positive means counterclockwise. The unit square gives (1 + 1) / 2 = 1,
// and fewer than three vertices give 0.
double signed_area(const Polygon& ring) {
    // About the first vertex, so that coordinates far from the origin keep
    // their digits.
    double twice = 0.0;
    for (std::size_t i = 1; i + 1 < ring.size(); ++i) twice += (ring[i] - ring[0]).det(ring[i + 1] - ring[0]);
    return twice / 2;
}

}  // namespace

Polygon oriented(Polygon ring, bool counterclockwise) {
    // A ring of zero area counts as clockwise here.
    if ((signed_area(ring) > 0) != counterclockwise) std::reverse(ring.begin(), ring.end());
    return ring;
}

Polygon circumscribed_circle(Point centre, double radius) {
    // The edges' midpoints lie at cos(pi / 72) of the vertex distance, so dividing by it puts them
    // on the circle: radius 1000 gives vertices at about 1000.95.
    const double vertex_distance = radius / std::cos(std::numbers::pi / kCircleVertices);
    Polygon ring;
    for (int i = 0; i < kCircleVertices; ++i) {
        const double angle = 2 * std::numbers::pi * i / kCircleVertices;
        ring.emplace_back(centre.x + vertex_distance * std::cos(angle), centre.y + vertex_distance * std::sin(angle));
    }
    return ring;
}

PlacementShapes placement_shapes(const PlacementMap& map, const std::function<Point(Point)>& from_file) {
    const auto output = [&from_file](Point file) { return from_file ? from_file(file) : file; };
    const auto from_plane = [&](Point plane) { return output(map.file_point(plane)); };
    // Parts whose vertices `to_output` takes to the output's coordinates.
    const auto parts_of = [](const std::vector<RegionPart>& parts, const auto& to_output) {
        const auto ring_of = [&to_output](const Polygon& ring, bool counterclockwise) {
            Polygon mapped;
            for (const Point& p : ring) mapped.push_back(to_output(p));
            // Oriented only after mapping, since a mapping that mirrors the plane reverses a
            // ring's direction.
            return oriented(std::move(mapped), counterclockwise);
        };
        std::vector<RegionPart> shapes;
        for (const RegionPart& part : parts) {
            RegionPart& shape = shapes.emplace_back(RegionPart{ring_of(part.border, true), {}});
            for (const Polygon& hole : part.holes) shape.holes.push_back(ring_of(hole, false));
        }
        return shapes;
    };
    PlacementShapes shapes;
    // Taken from the file's region, not the plane's, so its vertices do not go through the
    // projection and back.
    shapes.region = parts_of(map.file_region->parts(), output);
    for (const Point& c : map.centres) {
        shapes.centres.push_back(from_plane(c));
        Polygon circle;
        for (const Point& p : circumscribed_circle(c, map.radius)) circle.push_back(from_plane(p));
        shapes.circles.push_back(oriented(std::move(circle), true));
    }
    for (const Point& p : map.farthest) shapes.farthest.push_back(from_plane(p));
    shapes.allowed_zones = parts_of(map.allowed_zones, from_plane);
    shapes.forbidden_zones = parts_of(map.forbidden_zones, from_plane);
    return shapes;
}

}  // namespace polycover
