#pragma once

#include <vector>

#include "geometry/coordinate_map.h"
#include "geometry/point.h"
#include "problem/region.h"

namespace polycover {

// The coordinates a run's results are given in, whether or not they go to
// files: the map from the solver's, and the region in the plane of those
// coordinates (for longitude/latitude, their projection), on which the
// radius of a placement is certified. Without a region, or with the identity
// map, the solver's own region serves. The region must outlive the runs.
struct FileFrame {
    CoordinateMap map;
    const Region* region = nullptr;
    // The fixed sites that lead every placement, exactly as the caller gave
    // them in the file's coordinates: the files hold these very numbers,
    // which no map there and back could promise.
    std::vector<Point> fixed_sites{};
};

}  // namespace polycover
