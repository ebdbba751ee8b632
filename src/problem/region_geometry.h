#pragma once

#include "geos/geos_context.h"
#include "problem/region.h"

namespace polycover {

// The region as the geometry library sees it: a polygon for one part, a
// multipolygon of the parts for several, so that one part keeps the very
// geometry it always had. Null when the library refuses a ring.
geos::Geometry region_geometry(const geos::Context& context, const Region& region);

// The vertices of every part's border, part by part: a circle covering them
// covers the whole region, holes and all.
Polygon border_vertices(const Region& region);

}  // namespace polycover
