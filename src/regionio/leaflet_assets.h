#pragma once

#include <string_view>

namespace polycover {

// Leaflet's script and style sheet, carried inside the program so that an
// HTML map opens with no network (generated at build time from Debian's
// libjs-leaflet).
std::string_view leaflet_script();
std::string_view leaflet_style();

}  // namespace polycover
