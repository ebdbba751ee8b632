#pragma once

#include <memory>
#include <string>

#include "geometry/point.h"

namespace polycover {

// The coordinate reference system an output declares for a placement's
// file coordinates: `crs` when the file has one, WGS 84 for
// longitude/latitude without one, else a local plane of unknown unit, in
// the text PROJ and GDAL read (an EPSG code, WKT, a PROJ string).
std::string file_crs(const std::string& crs, bool geographic);

// The CRS of plane coordinates that belong to no place on Earth: an
// engineering CRS, which GIS software shows as such instead of taking the
// numbers for degrees.
extern const char* const kLocalPlaneCrs;

// The unit of lengths in `crs`: "m" for metres (and for a geographic CRS,
// whose regions are solved in metres), else the name of its axis unit
// ("foot", "US survey foot"); empty for an unknown unit or no CRS. Throws
// SetupError for a CRS PROJ cannot read.
std::string crs_length_unit(const std::string& crs);

// From a CRS's coordinates to WGS 84 longitude/latitude, with PROJ. Owns
// its library context: not thread-safe, not shared.
class LonLatTransform {
public:
    // Throws SetupError for a CRS PROJ cannot read or transform.
    explicit LonLatTransform(const std::string& crs);
    ~LonLatTransform();
    LonLatTransform(const LonLatTransform&) = delete;
    LonLatTransform& operator=(const LonLatTransform&) = delete;

    Point operator()(Point p) const;

private:
    struct Projection;
    std::unique_ptr<Projection> projection_;
};

}  // namespace polycover
