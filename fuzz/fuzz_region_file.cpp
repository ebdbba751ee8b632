// The region readers of every format on arbitrary bytes: the first byte picks
// the format (tagged, WKT, GeoJSON), the rest is the file. A reader either
// returns a region that passed validation, with a border of at least three
// vertices and a proper box, or throws a setup error or the unreadable-file
// error. Nothing else: no crash, no other exception, no hang.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "polycover/polycover.h"
#include "problem/region.h"
#include "regionio/region_reader.h"
#include "regionio/setup_error.h"

namespace {

// One scratch file per fuzzing process and format, rewritten for every input.
std::string scratch_path(polycover::RegionFileFormat format) {
    const char* extension = format == polycover::RegionFileFormat::Wkt       ? ".wkt"
                            : format == polycover::RegionFileFormat::GeoJson ? ".geojson"
                                                                             : ".txt";
    return "/tmp/polycover-fuzz-region-" + std::to_string(::getpid()) + extension;
}

void write_scratch(const std::string& path, const std::uint8_t* data, std::size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const polycover::RegionFileFormat format = data[0] % 3 == 0   ? polycover::RegionFileFormat::Tagged
                                               : data[0] % 3 == 1 ? polycover::RegionFileFormat::Wkt
                                                                  : polycover::RegionFileFormat::GeoJson;
    const std::string path = scratch_path(format);
    write_scratch(path, data + 1, size - 1);
    const std::optional<int> feature = (data[0] & 8) != 0 ? std::optional<int>(data[0] >> 4) : std::nullopt;
    try {
        const polycover::Region region = polycover::read_region(path, format, {{}, {}, feature}, (data[0] & 4) != 0).region;
        if (region.border().size() < 3) std::abort();
        const polycover::BoundingBox& box = region.box();
        if (!(box.left < box.right && box.bottom < box.top)) std::abort();
    } catch (const polycover::SetupError&) {
    } catch (const polycover::UnreadableRegionFile&) {}
    return 0;
}
