#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "geometry/point.h"
#include "geometry/polygon_contact.h"
#include "voronoi/voronoi_diagram.h"
#include "voronoi/voronoi_sweep.h"

namespace polycover {

class StripCells;

// The Voronoi diagram of points closed against region_box, enlarged where
// sites or vertices lie outside it. Empty when the cells could not be closed
// against the box (only degenerate input, such as coordinates so large that
// the geometry overflows, does that): the cells may then be open or overlap,
// so there is no diagram to use. Sites without a cell (all but one of several
// coincident sites, or every site when a coordinate is not finite) are not a
// failure here; they show as fewer polygons than sites.
std::optional<VoronoiDiagram> generate_diagram(const std::vector<Point>& points, const BoundingBox& region_box);

// The same diagram built in `sweep`, whose storage is reused from call to
// call: for callers that build one diagram after another. Null instead of
// empty; the diagram lives in the sweep until its next use.
const VoronoiDiagram* generate_diagram(const std::vector<Point>& points, const BoundingBox& region_box,
                                       VoronoiSweep& sweep);

// The cells of that diagram into `cells`, as VoronoiDiagram::result_into
// gives them, and with `neighbours` the sites across their edges as
// result_with_neighbors_into does. Where the sweep cannot close the diagram
// (sites that line up within rounding along a straight border can defeat
// its equal-height and collinearity rules), the cells come from half-plane
// cuts instead, the one fallback, which `stop` (empty: never) can cut short.
// False for a coordinate that is not finite and for a stopped fallback.
// With `strips` (null: none) a placement large enough for them gets its
// cells from the strips' threads, and from the sweep where they fail.
bool voronoi_cells(const std::vector<Point>& points, const BoundingBox& region_box, VoronoiSweep& sweep,
                   std::vector<Polygon>& cells, std::vector<std::vector<int>>* neighbours = nullptr,
                   StripCells* strips = nullptr, const std::function<bool()>& stop = {});

}  // namespace polycover
