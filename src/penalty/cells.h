#pragma once

#include <vector>

#include "geometry/point.h"
#include "penalty/coverage_term.h"

namespace polycover {

// What a cell is cut down to: the whole region (border minus holes), or only
// its own site's pieces of `borders` as prepared by update_borders. Local
// cells that lie inside their piece, or cross a single convex path of it, are
// cut without the polygon clipper, so their vertices skip its rounding to
// 1e-10; the vertex sets agree with the clipper's to that precision.
enum class CellClipping { whole_region, local_squares };

// Whether the evaluation needs the diagram's neighbour lists (`neighbors`).
enum class NeighbourLists { skip, rebuild };

// True when none of the n entries of x is an infinity or a NaN.
bool all_finite(const double* x, long n);

// The sites of a decision vector of n entries: the first n / 2 coordinate
// pairs. The returned buffer is reused by the next call.
const std::vector<Point>& decision_sites(const double* x, long n);

// Fills voronoi with one clipped vertex list per site, in site order, reusing
// the storage of the lists it held. A single
// site owns the whole bounding box (the diagram of one site has no cell), with
// four box edges as neighbours. Returns false, leaving voronoi unspecified,
// when the diagram yields fewer cells than sites (coincident sites) or when the
// local pieces do not match the sites one to one.
bool build_clipped_cells(const std::vector<Point>& points, CellClipping clipping, NeighbourLists lists,
                         CellVertices& voronoi);

}  // namespace polycover
