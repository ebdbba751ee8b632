#pragma once

#include <string>
#include <vector>

#include "regionio/placement_map.h"

namespace polycover {

// A file as a vector format's driver wrote it, to be put in place with the
// other result files.
struct WrittenFile {
    std::string name;   // relative to the result directory
    std::string bytes;  // the whole content
};

// The placement in the vector format of GDAL's driver `format` (its short
// name: "GPKG", "ESRI Shapefile", "FlatGeobuf", "KML", ...), in the file's
// CRS (a local plane for plane coordinates without one; a format that
// knows only WGS 84, as KML, gets longitude/latitude): the layers "region"
// (n, radius, unit, flag, cert_rad, version, name), "centres" (points:
// index from 0 in the order of the best placement file, radius, fixed 1
// for the facts' first `fixed` centres, else 0) and "circles" (the
// circumscribing polygons: index, radius). A format that holds several
// layers gets one file `stem`.<ext>, any other one file per layer,
// `stem`-region.<ext> and so on, with whatever files beside it the format
// needs (a shapefile's .shx, .dbf, .prj). Written in memory, so that nothing
// is on disk until the caller puts it there. Throws SetupError naming the
// format and GDAL's reason when it cannot be written.
std::vector<WrittenFile> placement_ogr(const PlacementMap& map, const std::string& format, const std::string& stem);

// Throws SetupError unless GDAL has a driver named `format` that creates
// vector files.
void check_output_format(const std::string& format);

}  // namespace polycover
