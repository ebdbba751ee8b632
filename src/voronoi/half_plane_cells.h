#pragma once

#include <functional>
#include <vector>

#include "geometry/point.h"
#include "voronoi/box.h"

namespace polycover {

// A cell vertex and what lies across the edge from it to the next vertex:
// the site whose bisector made the edge, or -1 for the box.
struct CellVertex {
    Point point;
    int across;
};

// The part of the convex `cell` where normal . p <= offset into `out`; the
// edge the cut makes has `across` beyond it.
void cut_cell(const std::vector<CellVertex>& cell, Point normal, double offset, int across,
              std::vector<CellVertex>& out);

// The Voronoi cells of `points` within `box`, each the box cut by the
// bisectors of its site and the sites nearest to it, nearest first, until no
// farther site can reach the cell: the sweep's output (one counter-clockwise
// polygon per site with a cell, in site order; for each polygon edge the
// index of the site across it, or -1 along the box) from plain half-plane
// cuts, which no alignment of the sites can confuse. Of several sites at one
// position only the first in input order gets a cell. Slower than the sweep
// by a constant factor: for the placements the sweep cannot build. At 10^6
// sites that takes seconds, so `stop` (empty: never) is asked between cells;
// false when it stopped the cells short, which are then not to be used.
bool half_plane_cells(const std::vector<Point>& points, const Box& box, std::vector<Polygon>& cells,
                      std::vector<std::vector<int>>* neighbours, const std::function<bool()>& stop = {});

}  // namespace polycover
