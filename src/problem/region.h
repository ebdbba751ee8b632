#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/point.h"
#include "geometry/polygon_contact.h"
#include "geometry/segment.h"

namespace polycover {

// One polygon of a region: an outer border and the holes in it.
struct RegionPart {
    Polygon border;
    std::vector<Polygon> holes;
};

// The instance's region: one or more parts (a coast and its islands, a
// district in two pieces), each a border with its holes, and whether circle
// centres must stay in it. The parts neither overlap nor share an edge;
// one may lie in a hole of another. Read once and immutable afterwards;
// everything that needs the region takes it by const reference, so that two
// searches on different regions can run side by side.
//
// The rings are numbered as paths, part by part, each part's border before
// its holes: for one part, path 0 is the border and path h + 1 hole h.
//
// Containment follows Point::is_in_polygon: a point is in the region when it
// is in the border of some part and in no hole of that part. The
// nearest-boundary rules look, in each part, at the one ring a point lies
// beyond: the part's border for a point outside it, else the first hole (in
// file order) of the part that contains it.
class Region {
public:
    Region(std::vector<RegionPart> parts, bool constrained);
    // A region of one part.
    Region(Polygon border, std::vector<Polygon> holes, bool constrained);

    const std::vector<RegionPart>& parts() const { return parts_; }
    // The first part's border and holes: all of a region of one part.
    const Polygon& border() const { return parts_.front().border; }
    const std::vector<Polygon>& holes() const { return parts_.front().holes; }
    // Calls visit(ring, hole) for every ring in path order.
    template <class Visit>
    void for_each_ring(Visit visit) const {
        for (const RegionPart& part : parts_) {
            visit(part.border, false);
            for (const Polygon& hole : part.holes) visit(hole, true);
        }
    }
    // Bounds of the borders (holes lie inside them), and of each part's.
    const BoundingBox& box() const { return box_; }
    const BoundingBox& part_box(std::size_t part) const { return part_boxes_[part]; }
    // True when every circle centre must lie in the siting area.
    bool constrained() const { return constrained_; }
    // Where centres may stand under the constraint: the region itself,
    // unless with_siting_area gave another (allowed zones less forbidden
    // ones, of any number of parts, that need not meet the region).
    const Region& siting_area() const { return siting_ ? *siting_ : *this; }
    bool has_siting_area() const { return siting_ != nullptr; }
    // The same region, constrained, with centres only in `siting`.
    Region with_siting_area(Region siting) const;

    bool contains(Point p) const;
    // The ring of part `part` that p lies beyond: the part's border when p
    // is outside it, else the first of its holes containing p; nothing for a
    // point in that part.
    const Polygon* crossed_boundary(Point p, std::size_t part = 0) const;
    // Nearest point, with its edge, of the rings p lies beyond, over every
    // part (the first part wins a tie); nothing for a point in the region.
    std::optional<EdgePoint> nearest_boundary_point(Point p) const;
    // p itself when it lies in the region, else its nearest boundary point.
    Point projection(Point p) const;
    // Distance from p to the region: 0 inside.
    double distance(Point p) const;

    // The same region with the other constraint flag.
    Region with_constraint(bool constrained) const;

private:
    std::vector<RegionPart> parts_;
    std::vector<BoundingBox> part_boxes_;
    BoundingBox box_;
    bool constrained_;
    // Shared by copies: immutable, and where its edge grid points.
    std::shared_ptr<const Region> siting_;
};

// The region with every ring replaced by map(ring), those of its siting
// area too, its parts and its flag kept: the same region in other
// coordinates.
template <class Map>
Region with_rings_mapped(const Region& region, Map map) {
    std::vector<RegionPart> parts;
    parts.reserve(region.parts().size());
    for (const RegionPart& part : region.parts()) {
        RegionPart mapped{map(part.border), {}};
        mapped.holes.reserve(part.holes.size());
        for (const Polygon& hole : part.holes) mapped.holes.push_back(map(hole));
        parts.push_back(std::move(mapped));
    }
    Region result(std::move(parts), region.constrained());
    if (!region.has_siting_area()) return result;
    return result.with_siting_area(with_rings_mapped(region.siting_area(), map));
}

// The ring without the vertices that add nothing to its shape: a vertex
// equal to the one after it (the last and the first are neighbours) and a
// vertex exactly on the segment from its predecessor to its successor. A
// vertex where the ring turns back on itself stays, since dropping it would
// hide a fault that validation must see.
Polygon without_redundant_vertices(Polygon ring);

}  // namespace polycover
