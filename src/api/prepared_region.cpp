/*
 * Builds a region from rings together with the plane it is solved in. Rings become a checked
 * region, siting zones are applied to it, and a geographic region then gets a projection frame
 * that plane(), solver_map() and announcement() all consult; without a frame the plane is the
 * file's own region.
 */
#include "api/prepared_region.h"

#include <stdexcept>
#include <utility>

#include "api/geographic_report.h"
#include "api/region_rings.h"
#include "api/siting_area.h"
#include "regionio/setup_error.h"
#include "regionio/solver_frame.h"

namespace polycover {

PreparedRegion::PreparedRegion(Region file_region, bool geographic, const std::string& source)
    : file_region_(std::move(file_region)) {
    // Reads the member, since the parameter has been moved from by now.
    if (geographic) geographic_ = std::make_unique<GeographicFrame>(file_region_, source);
}

CoordinateMap PreparedRegion::solver_map() const {
    CoordinateMap map = solver_frame(plane().box());
    if (geographic_) {
        // The solver frame only leads to the plane; these two add the step between plane and
        // longitude/latitude. They hold a bare pointer to the frame, which stays at its address
        // when the PreparedRegion is moved.
        map.unproject = [frame = geographic_.get()](Point p) { return frame->inverse(p); };
        map.project = [frame = geographic_.get()](Point p) { return frame->forward(p); };
    }
    return map;
}

PreparedRegion prepared_region(const RegionRings& rings, bool constrained, bool geographic, const std::string& source,
                               const std::vector<RegionRings>& sites_in,
                               const std::vector<RegionRings>& sites_outside) {
    // Outside the try, so the std::invalid_argument for unusable rings passes through as it is.
    Region region = with_sites(region_from_rings(rings, constrained), constrained, sites_in, sites_outside);
    try {
        return PreparedRegion(std::move(region), geographic, source.empty() ? "given as rings" : source);
    } catch (const SetupError& error) {
        throw std::runtime_error(error.what());
    }
}

std::optional<std::string> PreparedRegion::announcement() const {
    if (!geographic_) return std::nullopt;
    return projection_line(*geographic_);
}

}  // namespace polycover
