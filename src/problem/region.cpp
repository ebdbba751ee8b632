/*
 * Decides whether a point lies in a region of one or more parts with holes, and finds the boundary
 * nearest to a point outside. crossed_boundary picks the ring a point is beyond in one part;
 * containment, projection and distance all rest on it, so they agree on what is inside. A changed
 * flag or siting area gives a new region.
 */
#include "problem/region.h"

#include <utility>

namespace polycover {

namespace {

// Exact arithmetic only: the test must not depend on the region's scale.
bool adds_nothing(Point before, Point vertex, Point after) {
    // Tested first: a repeated vertex makes `out` zero, and the dot product below would then keep
    // it.
    if (vertex == after) return true;
    const Point in = vertex - before;
    const Point out = after - vertex;
    // From (0,0) over (1,0) to (3,0) the determinant is 0 and the dot product 2, so the middle
    // vertex goes; back to (0,0) the product is -1 and it stays.
    return in.det(out) == 0.0 && in.dot(out) > 0.0;
}

}  // namespace

namespace {

std::vector<BoundingBox> border_boxes(const std::vector<RegionPart>& parts) {
    std::vector<BoundingBox> boxes;
    boxes.reserve(parts.size());
    for (const RegionPart& part : parts) boxes.push_back(bounding_box(part.border));
    return boxes;
}

BoundingBox borders_box(const std::vector<RegionPart>& parts) {
    BoundingBox box;
    for (const RegionPart& part : parts) box.add(part.border);
    return box;
}

}  // namespace

// Both box members read parts_ after the move, so parts_ must stay declared before them.
Region::Region(std::vector<RegionPart> parts, bool constrained)
    : parts_(std::move(parts)), part_boxes_(border_boxes(parts_)), box_(borders_box(parts_)), constrained_(constrained) {}

Region::Region(Polygon border, std::vector<Polygon> holes, bool constrained)
    : Region(std::vector<RegionPart>{RegionPart{std::move(border), std::move(holes)}}, constrained) {}

const Polygon* Region::crossed_boundary(Point p, std::size_t part) const {
    const RegionPart& chosen = parts_[part];
    if (!p.is_in_polygon(chosen.border)) return &chosen.border;
    for (const Polygon& hole : chosen.holes) {
        if (p.is_in_polygon(hole)) return &hole;
    }
    return nullptr;
}

bool Region::contains(Point p) const {
    for (std::size_t part = 0; part < parts_.size(); ++part) {
        if (crossed_boundary(p, part) == nullptr) return true;
    }
    return false;
}

std::optional<EdgePoint> Region::nearest_boundary_point(Point p) const {
    std::optional<EdgePoint> nearest;
    for (std::size_t part = 0; part < parts_.size(); ++part) {
        const Polygon* boundary = crossed_boundary(p, part);
        // Lying in one part is enough, even when an earlier part has already given a candidate.
        if (boundary == nullptr) return std::nullopt;
        const EdgePoint candidate = nearest_edge_point(*boundary, p);
        if (!nearest || candidate.distance < nearest->distance) nearest = candidate;
    }
    return nearest;
}

Point Region::projection(Point p) const {
    const std::optional<EdgePoint> nearest = nearest_boundary_point(p);
    return nearest ? nearest->point : p;
}

double Region::distance(Point p) const { return p.distance(projection(p)); }

Region Region::with_constraint(bool constrained) const {
    // The constructor leaves siting_ empty, so it has to be carried over by hand.
    Region region(parts_, constrained);
    region.siting_ = siting_;
    return region;
}

Region Region::with_siting_area(Region siting) const {
    Region region(parts_, true);
    region.siting_ = std::make_shared<const Region>(std::move(siting).with_constraint(true));
    return region;
}

Polygon without_redundant_vertices(Polygon ring) {
    // Dropping a vertex can make its neighbour redundant, hence the passes.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (std::size_t i = 0; i < ring.size() && ring.size() > 1;) {
            const std::size_t size = ring.size();
            if (adds_nothing(ring[(i + size - 1) % size], ring[i], ring[(i + 1) % size])) {
                // The next vertex moves into position i, so i must not advance.
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                dropped = true;
            } else {
                ++i;
            }
        }
    }
    return ring;
}

}  // namespace polycover
