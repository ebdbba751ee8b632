#pragma once

#include <string>

#include "polycover/polycover.h"
#include "problem/region.h"
#include "regionio/loaded_region.h"

namespace polycover {

// Path of the region file of the instance `name`: data_dir + "/" + name + ".txt".
std::string region_file_path(const std::string& data_dir, const std::string& name);


// Reads a region file: whitespace-separated records, each a one-character
// tag, a count k and k coordinate pairs. 'C' appends its vertices to the
// border, 'H' adds one hole, any other tag consumes only tag and count.
// A leading UTF-8 byte-order mark is skipped.
//
// Throws UnreadableRegionFile when the file cannot be opened or read; throws
// SetupError naming the record for a tag without a readable count or a
// record whose coordinates cannot all be read, and when the border has fewer
// than three vertices or encloses no area, since no point could ever be
// placed in it.
// The border and holes come back without_redundant_vertices.
LoadedRegion read_region_file(const std::string& path, bool constrained);

}  // namespace polycover
