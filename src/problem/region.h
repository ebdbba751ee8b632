#pragma once

#include <optional>
#include <vector>

#include "geometry/point.h"
#include "geometry/polygon_contact.h"
#include "geometry/segment.h"

namespace polycover {

// The instance's region: one outer border, its holes and whether circle
// centres must stay in it. Read once and immutable afterwards; everything
// that needs the region takes it by const reference, so that two searches on
// different regions can run side by side.
//
// Containment follows Point::is_in_polygon: a point is in the region when it
// is in the border and in no hole. The nearest-boundary rules look at the
// one boundary a point lies beyond: the border for a point outside it, else
// the first hole (in file order) that contains it.
class Region {
public:
    Region(Polygon border, std::vector<Polygon> holes, bool constrained);

    const Polygon& border() const { return border_; }
    const std::vector<Polygon>& holes() const { return holes_; }
    // Bounds of the border (holes lie inside it).
    const BoundingBox& box() const { return box_; }
    // True when every circle centre must lie in the region.
    bool constrained() const { return constrained_; }

    bool contains(Point p) const;
    // The boundary polygon p lies beyond: the border when p is outside it,
    // else the first hole containing p; nothing for a point in the region.
    const Polygon* crossed_boundary(Point p) const;
    // Nearest point, with its edge, of the boundary p lies beyond; nothing
    // for a point in the region.
    std::optional<EdgePoint> nearest_boundary_point(Point p) const;
    // p itself when it lies in the region, else its nearest boundary point.
    Point projection(Point p) const;
    // Distance from p to the region: 0 inside.
    double distance(Point p) const;

    // The same region with the other constraint flag.
    Region with_constraint(bool constrained) const;

private:
    Polygon border_;
    std::vector<Polygon> holes_;
    BoundingBox box_;
    bool constrained_;
};

// The ring without the vertices that add nothing to its shape: a vertex
// equal to the one after it (the last and the first are neighbours) and a
// vertex exactly on the segment from its predecessor to its successor. A
// vertex where the ring turns back on itself stays, since dropping it would
// hide a fault that validation must see.
Polygon without_redundant_vertices(Polygon ring);

}  // namespace polycover
