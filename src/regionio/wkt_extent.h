#pragma once

#include <optional>
#include <string>

namespace polycover {

// Why a WKT text holds more than its first geometry, for a message: several
// geometries one after another (their count), or other text after it. The
// geometry library reads the first geometry and ignores whatever follows,
// which would drop part of what the file says without a word. Nothing when
// only blanks follow. Call only with a text whose first geometry the
// library read.
std::optional<std::string> wkt_beyond_one_geometry(const std::string& text);

}  // namespace polycover
