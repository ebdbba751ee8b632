#pragma once

#include <string>

#include "problem/results.h"

namespace polycover {

// A search's console line with the radius it reports ("R: r", "R = r") in
// the file's units instead of the solver's, as the result files have it.
// Under the identity map, and for lines without such a radius, the text as
// it is.
std::string line_in_file_units(const std::string& text, const CoordinateMap& map);

}  // namespace polycover
