#pragma once

#include <memory>

#include "app/command_line.h"
#include "app/region_location.h"
#include "problem/region.h"
#include "problem/reporter.h"
#include "problem/results.h"
#include "regionio/geographic_frame.h"

namespace polycover {

// The region of a command line as its file holds it, checked, and the plane
// it is solved in: the file's own coordinates, or for longitude/latitude
// (GeoJSON unless --planar, other formats with --geographic) its
// azimuthal equidistant projection.
class PreparedRegion {
public:
    // Throws RegionFileUnreadable and SetupError as read_region does, and
    // SetupError for a geographic region one projection cannot serve.
    PreparedRegion(const Options& options, const RegionLocation& location);

    const Region& file_region() const { return mFileRegion; }
    const Region& plane() const { return mGeographic ? mGeographic->projected() : mFileRegion; }
    // Null for a planar region.
    const GeographicFrame* geographic() const { return mGeographic.get(); }
    // From the solver's coordinates to the file's; valid while this object lives.
    CoordinateMap solver_map() const;

    // Announces the projection of a geographic region on `console`.
    void announce(Reporter& console) const;

private:
    Region mFileRegion;
    std::unique_ptr<GeographicFrame> mGeographic;
};

}  // namespace polycover
