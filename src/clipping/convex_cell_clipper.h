#pragma once

#include <vector>

#include "clipping/boundary_edge.h"
#include "clipping/cell_region_vertices.h"
#include "clipping/crossing_walk.h"
#include "clipping/edge_chains.h"
#include "clipping/oriented_cell.h"
#include "geometry/point.h"
#include "geometry/polygon_contact.h"

namespace polycover {

// Cuts a convex cell down to the paths an EdgeChains holds (the whole region,
// or a local piece) without the polygon clipper: by the crossing walk, and
// where the walk declines, by the contact rules over the edges the chains
// find near the cell. What both leave open is the polygon clipper's, the one
// fallback. Keeps its buffers between calls; not thread-safe.
class ConvexCellClipper {
public:
    // The cell, with its bounding box, cut down to the paths: the vertex set
    // into `out`, true; false, with `out` unspecified, for a cell left to the
    // polygon clipper.
    bool clip(const Polygon& cell, const BoundingBox& box, const EdgeChains& paths, std::vector<Point>& out);
    // What the contact rules make of a cell no edge comes near, lying in the
    // paths or not as `inside` says: its own vertices, counter-clockwise,
    // or none; false for a cell they leave to the polygon clipper.
    bool clip_clear(const Polygon& cell, const BoundingBox& box, bool inside, std::vector<Point>& out);
    // Whether the last clip was the walk's, with the paths crossing the cell.
    bool crossed() const { return crossed_; }

private:
    OrientedCell cell_;
    CrossingWalk walk_;
    CellRegionVertices vertices_;
    std::vector<BoundaryEdge> near_edges_;
    bool crossed_ = false;
};

}  // namespace polycover
