#pragma once

#include <vector>

#include "geometry/point.h"
#include "voronoi/voronoi_diagram.h"

namespace polycover {

// The Voronoi diagram of points closed against the region's bounding box
// (x_min, y_min, x_max, y_max), enlarged where sites or vertices lie outside.
VoronoiDiagram generate_diagram(std::vector<Point> points);

}  // namespace polycover
