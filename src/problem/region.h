#pragma once

#include <string>
#include <vector>

#include "geometry/point.h"

namespace polycover {

// Path of the region file of `region`: DATA_DIR + "/" + region + ".txt".
std::string region_file_path(const std::string& region);

// Reads the region file of `region` into border and holes (replacing what
// they held) and sets the bounding box x_min .. y_max from the border.
//
// File format: whitespace-separated records, each a one-character tag, a
// count k and k coordinate pairs. 'C' appends its vertices to the border,
// 'H' adds one hole, any other tag consumes only tag and count. Reading stops
// at the first tag or count that cannot be read; a record whose coordinates
// cannot all be read is dropped with a warning on stderr, and reading stops.
//
// Prints "ERROR" on stdout and throws SetupError when the file cannot be
// opened or read; throws SetupError when the border has fewer than three
// vertices or encloses no area, since no point could ever be placed in it.
void input_files(Polygon& border, std::vector<Polygon>& holes, const std::string& region);

// n random points, each inside the border and inside no hole, drawn
// uniformly in the bounding box by rejection, in order of acceptance.
// Empty for n <= 0. Uses its own engine seeded from next_seed().
std::vector<Point> generate_points(int n);

}  // namespace polycover
