#pragma once

#include <string>

#include "problem/region.h"

namespace polycover {

// A projected CRS whose scale factor strays further than this from 1 over
// the region is reprojected to longitude/latitude: its plane distances would
// be wrong by as much. Every UTM zone and national grid stays well within it.
constexpr double kMostPlanarScaleError = 5e-3;

// A region in the frame it is solved in, and how it got there.
struct RegionInCrs {
    Region region;
    // Longitude/latitude in degrees on WGS 84.
    bool geographic = false;
    // The CRS of the region's coordinates, as crs_name() names it; empty:
    // none.
    std::string crs;
    // What was done to the file's coordinates (a change of unit, a
    // reprojection), in words for the user; empty: nothing.
    std::string conversion;
};

// The short name of a CRS given as PROJ reads it ("EPSG:32633" for the WKT of
// a .prj or a PROJ string that PROJ identifies), else its WKT. Throws
// SetupError naming `source` for a text PROJ cannot read.
std::string crs_name(const std::string& text, const std::string& source);

// The region of a file whose coordinates are in `crs`: a geographic CRS is
// reprojected to longitude/latitude on WGS 84 when it is another; a
// projected one in feet is converted to metres; Web Mercator, and a projected
// CRS whose scale strays beyond kMostPlanarScaleError over the region, are
// reprojected to longitude/latitude, since their plane distances are not
// those on the ground. Any other CRS leaves the region as it is, planar;
// so does an empty `crs`. Throws SetupError naming `source` for a CRS PROJ
// cannot read or coordinates it cannot transform.
RegionInCrs region_in_crs(const Region& region, const std::string& crs, const std::string& source);

}  // namespace polycover
