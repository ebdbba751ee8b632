#pragma once

#include <vector>

#include "geometry/point.h"

// Shortcuts for intersecting a convex Voronoi cell with its site's piece of
// the region (the path set of `borders`, non-zero fill), taken before the
// general polygon clipper is asked.

// True when `cell` lies inside the region the paths of `piece` enclose, with
// no piece edge meeting any cell edge, so that the cell is its own
// intersection with the piece. Any touching or collinear contact answers
// false, leaving the case to the clipper.
bool cell_inside_piece(const Polygon& cell, const std::vector<Polygon>& piece);

// Tries to intersect `cell` with `piece` without the clipper: paths whose
// bounding box misses the cell's are left out, a cell inside what remains is
// its own result, and a cell crossing one convex counter-clockwise path is
// cut by it half-plane by half-plane. Returns true with the intersection's
// vertices in `vertices` (empty when the cell misses the piece). Otherwise
// returns false with `near` holding the paths the clipper must still meet.
bool clip_cell_locally(const Polygon& cell, const std::vector<Polygon>& piece, std::vector<Point>& vertices,
                       std::vector<Polygon>& near);
