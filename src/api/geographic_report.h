#pragma once

#include <string>

#include "regionio/geographic_frame.h"

namespace polycover {

// How far the radius measured in the projection of a geographic region can
// be from the geodesic distance it stands for: the projection's scale error
// over the region and its circles, plus how far the region's straight
// longitude/latitude edges bend in the projection.
struct ProjectionError {
    double relative = 0.0;
    double metres = 0.0;
};

ProjectionError projection_error(const GeographicFrame& frame, double radius_metres);

// The console line announcing the projection.
std::string projection_line(const GeographicFrame& frame);
// The console line and the GeoJSON region properties of the error.
std::string projection_error_line(const ProjectionError& error);
std::string projection_error_properties(const GeographicFrame& frame, const ProjectionError& error);

}  // namespace polycover
