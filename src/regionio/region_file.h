#pragma once

#include <string>

#include "polycover/polycover.h"

namespace polycover {

// Throws UnreadableRegionFile when `path` names something that is not a
// regular file (a directory, a FIFO, a device), before anything opens it: a
// FIFO would block the reader for ever.
void check_regular_file(const std::string& path);

// Throws UnreadableRegionFile "cannot <what> region file <path>", followed by
// the system's reason for `error`, the errno of the failed call (0 when the
// library set none).
[[noreturn]] void throw_unreadable(const std::string& path, const std::string& what, int error);

}  // namespace polycover
