#include "regionio/region_reader.h"

#include <cerrno>
#include <fstream>
#include <sstream>

#include "regionio/geometry_reader.h"
#include "regionio/region_file.h"
#include "regionio/region_validation.h"
#include "regionio/setup_error.h"
#include "regionio/tagged_reader.h"

namespace polycover {

namespace {

std::string whole_file(const std::string& path) {
    check_regular_file(path);
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) throw_unreadable(path, "open", errno);
    std::ostringstream text;
    errno = 0;
    text << in.rdbuf();
    if (in.bad()) throw_unreadable(path, "read", errno);
    std::string content = text.str();
    // A UTF-8 byte-order mark is no part of the geometry.
    if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
    return content;
}

LoadedRegion read_unchecked(const std::string& path, RegionFileFormat format, std::optional<int> feature,
                            bool constrained) {
    if (feature && format != RegionFileFormat::GeoJson) {
        throw SetupError("region file " + path + ": --feature applies to GeoJSON files only");
    }
    switch (format) {
    case RegionFileFormat::Wkt: return {read_wkt_region(whole_file(path), path, constrained)};
    case RegionFileFormat::GeoJson: return {read_geojson_region(whole_file(path), path, feature, constrained)};
    case RegionFileFormat::Tagged: break;
    }
    return read_region_file(path, constrained);
}

}  // namespace

LoadedRegion read_region(const std::string& path, RegionFileFormat format, std::optional<int> feature,
                         bool constrained) {
    LoadedRegion loaded = read_unchecked(path, format, feature, constrained);
    check_region_valid(loaded.region, path);
    return loaded;
}

}  // namespace polycover
