#pragma once

#include <string>

#include "regionio/placement_map.h"

namespace polycover {

// A web page that shows the placement whose GeoJSON (placement_geojson of
// the same map) is `geojson`: the region with its holes, the circles, the
// centres (index and coordinates in a popup, the index beside each of at
// most kMostLabelledCentres), the farthest points, and the title in a
// legend. Leaflet is inside the page, so that it opens with no network. A
// region on Earth (longitude/latitude, or a CRS) lies on OpenStreetMap's
// tiles when they can be fetched, the shapes staying visible when they
// cannot; plane coordinates without a CRS are drawn as they are, on a plain
// background.
std::string placement_html(const PlacementMap& map, const std::string& geojson);

}  // namespace polycover
