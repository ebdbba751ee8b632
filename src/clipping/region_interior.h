#pragma once

#include <vector>

#include "clipping/clipper_adapter.h"
#include "geometry/point.h"
#include "geometry/polygon_contact.h"

namespace polycover {

// Recognises subjects that lie well inside the region (inside the border, clear
// of every hole), whose clipped piece is the subject itself, so that they need
// not go through the polygon clipper. Most Voronoi cells of a placement are of
// this kind. Holds references to the region, which must outlive it; not
// thread-safe.
class RegionInterior {
public:
    RegionInterior(const Polygon& border, const std::vector<Polygon>& holes);
    RegionInterior(const Polygon& border, std::vector<Polygon>&& holes) = delete;
    RegionInterior(Polygon&& border, const std::vector<Polygon>& holes) = delete;

    // True when the subject is strictly convex on the clipping grid, lies
    // inside the border and clear of every hole, and no vertex of either lies
    // within 1e-9 of an edge of the other. Then `piece` receives what the
    // clipper would return for it: its vertices on the clipping grid, counter-
    // clockwise (the start vertex may differ). Otherwise false, and `piece`
    // holds nothing of use.
    bool holds(const Polygon& subject, Polygon& piece);

    const std::vector<BoundingBox>& hole_boxes() const { return mHoleBoxes; }

private:
    bool clear_of_path(const Polygon& piece, const BoundingBox& box, const Polygon& path) const;

    const Polygon& mBorder;
    const std::vector<Polygon>& mHoles;
    BoundingBox mBorderBox;
    std::vector<BoundingBox> mHoleBoxes;
    std::vector<GridPoint> mGrid;
};

}  // namespace polycover
