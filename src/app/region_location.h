#pragma once

#include <string>

#include "polycover/polycover.h"

namespace polycover {

// Where the REGION of a command line is read from, in which format, and the
// name its results go under (RESULTS_DIR/name).
struct RegionLocation {
    std::string path;
    RegionFileFormat format = RegionFileFormat::Tagged;
    std::string name;
};

// True when REGION may be the path of a file rather than a name under the
// data directory: it contains a '/' or has an extension (".txt", ".wkt",
// ".geojson", ".json", or another, read through GDAL).
bool names_region_file(const std::string& region);

// A path that names_region_file is read in the format of its extension (any
// extension but the four above: a layered format), except a name without
// '/' with another extension when no such file exists and DATA_DIR/name.txt
// does, which is that region of the data directory; a path's results are
// named after the file without extension; a plain name is
// data_dir/name.txt in the tagged format. Call only with a REGION the
// command line accepted.
RegionLocation locate_region(const std::string& region, const std::string& data_dir);

}  // namespace polycover
