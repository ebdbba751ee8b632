#pragma once

#include <vector>

#include "geometry/point.h"

// True when the convex polygon `cell` lies inside the region that the paths
// of `piece` enclose under the non-zero rule, with no piece edge meeting any
// cell edge, so that the cell is its own intersection with the piece. Any
// touching or collinear contact answers false, leaving the case to the clipper.
bool cell_inside_piece(const Polygon& cell, const std::vector<Polygon>& piece);
