#pragma once

#include <vector>

#include "geometry/point.h"

namespace polycover {

// The Voronoi cells of distinct sites within the box [low, high], each the
// box cut by the half-plane of every other site's bisector that reaches it.
// Each cut keeps the cell convex up to the rounding of its new vertices, so
// no cell can come out turned over where sites are nearly cocircular or
// nearly coincide; each vertex is within rounding of its bisectors, and a
// vertex may lie that far off convex. Cell i belongs to sites[i]; a cell cut
// away to fewer than three vertices is empty. A cell meets the other sites
// in the order of their distance in x and stops where that is twice its
// reach: about n^1.5 pairs for sites spread over the box, n^2 at worst.
std::vector<Polygon> bisector_cells(const std::vector<Point>& sites, Point low, Point high);

}  // namespace polycover
