#pragma once

#include <string>

#include "polycover/polycover.h"

namespace polycover {

// Throws UnreadableRegionFile when `path` names something that is not a
// regular file (a directory, a FIFO, a device), before anything opens it: a
// FIFO would block the reader for ever. `kind` names the file in messages.
void check_regular_file(const std::string& path, const std::string& kind = "region file");

// Throws UnreadableRegionFile "cannot <what> <kind> <path>", followed by
// the system's reason for `error`, the errno of the failed call (0 when the
// library set none).
[[noreturn]] void throw_unreadable(const std::string& path, const std::string& what, int error,
                                   const std::string& kind = "region file");

// The whole text of the file, a leading UTF-8 byte-order mark dropped;
// throws UnreadableRegionFile as the two above.
std::string read_whole_file(const std::string& path, const std::string& kind = "region file");

}  // namespace polycover
