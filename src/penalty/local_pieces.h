#pragma once

#include <vector>

#include "geometry/point.h"

namespace polycover {

// Intersects a convex Voronoi cell with its site's piece of the region (a
// path set of `borders`, non-zero fill, as the polygon clipper returns it:
// no crossing paths, no vertex in the middle of a straight edge) without the
// clipper, when that is safe. The penalty needs only the vertex set of the
// intersection, which for a cell in general position with the piece is: the
// cell's vertices inside the piece, the piece's vertices inside the cell, and
// the crossings of their edges.
//
// Paths whose bounding box misses the cell's are left out first. Returns true
// with the intersection's vertices in `vertices` (empty when the cell misses
// the piece). When some vertex of one lies within 1e-9 of an edge of the other
// (touching, shared or collinear edges, where the clipper's rounding decides)
// returns false with `near` pointing at the paths of `piece` that the clipper
// must still meet.
bool clip_cell_locally(const Polygon& cell, const std::vector<Polygon>& piece, std::vector<Point>& vertices,
                       std::vector<const Polygon*>& near);

}  // namespace polycover
