#pragma once

#include <vector>

#include "geometry/point.h"

namespace polycover {

// The Voronoi cells of distinct sites within the box [low, high], each the
// box cut by the half-plane of every other site's bisector that reaches it.
// Cutting a convex polygon by half-planes keeps it a convex polygon whatever
// the rounding, so the cells cannot come out inverted or twisted where sites
// are nearly cocircular or nearly coincide; each vertex is within rounding of
// its bisectors. Cell i belongs to sites[i]; a cell rounded away to fewer
// than three vertices is empty. O(n^2) tests of site pairs.
std::vector<Polygon> bisector_cells(const std::vector<Point>& sites, Point low, Point high);

}  // namespace polycover
