#pragma once

namespace polycover {

// Lengths (distances, radii, positions along a line) that differ by less
// than this count as equal in the covering-circle searches.
inline constexpr double kLengthTolerance = 1e-10;

}  // namespace polycover
