/*
 * Loads the region of a command line and, for longitude/latitude input, adds the projection that
 * plane() and solver_map() then work with.
 */
#include "app/prepared_region.h"

#include "app/geographic_report.h"
#include "regionio/region_reader.h"
#include "regionio/solver_frame.h"

namespace polycover {

PreparedRegion::PreparedRegion(const Options& options, const RegionLocation& location)
    : mFileRegion(read_region(location.path, location.format, options.feature, options.constraint)) {
    if (options.geographic || (location.format == RegionFormat::GeoJson && !options.planar)) {
        mGeographic = std::make_unique<GeographicFrame>(mFileRegion, location.path);
    }
}

CoordinateMap PreparedRegion::solver_map() const {
    CoordinateMap map = solver_frame(plane().box());
    // The map captures a bare pointer to the frame this object owns, which is why it must not
    // outlive the object.
    if (mGeographic) map.unproject = [frame = mGeographic.get()](Point p) { return frame->inverse(p); };
    return map;
}

void PreparedRegion::announce(Reporter& console) const {
    if (mGeographic) console.line(projection_line(*mGeographic));
}

}  // namespace polycover
