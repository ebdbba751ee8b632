#pragma once

#include <memory>
#include <optional>
#include <string>

#include "geometry/coordinate_map.h"
#include "polycover/polycover.h"
#include "problem/region.h"
#include "regionio/geographic_frame.h"

namespace polycover {

// A region in the coordinates its caller gave and the plane it is solved
// in: those coordinates, or for longitude/latitude their azimuthal
// equidistant projection.
class PreparedRegion {
public:
    // Throws SetupError naming `source` for a geographic region one
    // projection cannot serve.
    PreparedRegion(Region file_region, bool geographic, const std::string& source);

    const Region& file_region() const { return file_region_; }
    const Region& plane() const { return geographic_ ? geographic_->projected() : file_region_; }
    // Null for a planar region.
    const GeographicFrame* geographic() const { return geographic_.get(); }
    // From the solver's coordinates to the file's; valid while this object lives.
    CoordinateMap solver_map() const;

    // The console line announcing the projection of a geographic region.
    std::optional<std::string> announcement() const;

private:
    Region file_region_;
    std::unique_ptr<GeographicFrame> geographic_;
};

// The checked region of `rings` (see region_from_rings), prepared; `source`
// names it in messages ("given as rings" when empty). Throws
// std::invalid_argument for unusable rings and std::runtime_error for a
// geographic region one projection cannot serve.
// With siting zones, the region carries the siting area they leave (see
// with_sites).
PreparedRegion prepared_region(const RegionRings& rings, bool constrained, bool geographic, const std::string& source,
                               const std::vector<RegionRings>& sites_in = {},
                               const std::vector<RegionRings>& sites_outside = {});

}  // namespace polycover
