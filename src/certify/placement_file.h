#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/point.h"

namespace polycover {

// A placement as a result file states it: the radius it claims and its centres.
struct PlacementFile {
    double claimed_radius;
    std::vector<Point> centres;
    // The leading centres marked as fixed sites ("x y fixed").
    std::size_t fixed = 0;
};

// A placement file that cannot be read or is not in either result format;
// what() names the file's fault and, where there is one, the line.
class PlacementFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses a run file ("Time: s", "R: r", then one "x y" line per centre) or a
// best-placement file ("n   r", then exactly n "x y" lines). A centre line
// may end in the word "fixed", which marks a fixed site; the fixed sites
// come before every other centre. Blank lines are ignored; every number
// must be finite, the radius not negative. Throws PlacementFormatError.
PlacementFile parse_placement(const std::string& text);

// parse_placement of the file at `path`, a leading UTF-8 byte-order mark
// skipped; throws PlacementFormatError when it is not a regular file or
// cannot be read.
PlacementFile read_placement_file(const std::string& path);

}  // namespace polycover
