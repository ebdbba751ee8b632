/*
 * Builds the projection once, at construction, and derives the solver's coordinate map and the
 * announcement from it.
 */
#include "api/prepared_region.h"

#include <utility>

#include "api/geographic_report.h"
#include "regionio/solver_frame.h"

namespace polycover {

PreparedRegion::PreparedRegion(Region file_region, bool geographic, const std::string& source)
    : mFileRegion(std::move(file_region)) {
    // Built from the member, since `file_region` has already been moved from.
    if (geographic) mGeographic = std::make_unique<GeographicFrame>(mFileRegion, source);
}

CoordinateMap PreparedRegion::solver_map() const {
    CoordinateMap map = solver_frame(plane().box());
    // The lambda keeps a raw pointer to the frame, which ties the map to this object's lifetime.
    if (mGeographic) map.unproject = [frame = mGeographic.get()](Point p) { return frame->inverse(p); };
    return map;
}

std::optional<std::string> PreparedRegion::announcement() const {
    if (!mGeographic) return std::nullopt;
    return projection_line(*mGeographic);
}

}  // namespace polycover
