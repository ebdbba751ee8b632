#pragma once

#include <memory>

#include "geometry/point.h"
#include "problem/region.h"

namespace polycover {

// Geographic regions farther than this from the projection's centre are
// refused: up to it the azimuthal equidistant projection distorts distances
// by less than 1e-4 relative, beyond it one projection no longer serves.
constexpr double kGeographicReachMetres = 150000.0;

// A region in longitude/latitude (degrees, WGS84) seen in an azimuthal
// equidistant projection centred on the middle of its bounding box, where
// distances from the centre are true and others distorted only slightly.
// Longitudes are taken the short way from vertex to vertex, so a region
// across the antimeridian has its box where it lies.
// Owns its projection library context: not thread-safe, not shared.
class GeographicFrame {
public:
    // Throws SetupError naming `source` for coordinates that are no
    // longitude/latitude, a region touching or enclosing a pole, or one
    // reaching beyond kGeographicReachMetres.
    GeographicFrame(const Region& lonlat, const std::string& source);
    ~GeographicFrame();
    GeographicFrame(const GeographicFrame&) = delete;
    GeographicFrame& operator=(const GeographicFrame&) = delete;

    Point centre() const { return centre_; }
    // Longitude/latitude to metres in the projection, and back (to a
    // longitude in [-180, 180]).
    Point forward(Point lonlat) const;
    Point inverse(Point metres) const;
    // The region in the projection, in metres: each edge cut into pieces
    // whose straight images stray at most a millimetre from its image.
    const Region& projected() const { return *projected_; }
    // How far a distance measured in the projection between two points of
    // the region, or within `margin` metres of it, can be from the geodesic
    // one, relative: from the projection's scale over that area.
    double relative_distance_error(double margin) const;
    // The farthest a straight edge in longitude/latitude strays from the
    // pieces of its image in the projection, in metres.
    double edge_bending() const { return edge_bending_; }

private:
    struct Projection;
    std::unique_ptr<Projection> projection_;
    Point centre_;
    std::unique_ptr<Region> projected_;
    double edge_bending_ = 0.0;
};

}  // namespace polycover
