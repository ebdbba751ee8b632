#pragma once

#include <optional>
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

// The largest error of a radius, relative to it, that a geographic region
// may have: about the projection's scale error 150 km from its centre.
constexpr double kMostRelativeProjectionError = 1e-4;

// Why one projection cannot serve the region for n circles, when it
// cannot: before any run, the error of a radius as small as n circles can
// have (the hexagon bound of the region's area) already exceeds
// kMostRelativeProjectionError. A larger radius only widens the area its
// circles reach, so the error a run reports can still exceed it; the
// console line of the error then says so.
std::optional<std::string> projection_refusal(const GeographicFrame& frame, int n);

// The console line announcing the projection.
std::string projection_line(const GeographicFrame& frame);
// The console line and the GeoJSON region properties of the error.
std::string projection_error_line(const ProjectionError& error, double radius_metres);
std::string projection_error_properties(const GeographicFrame& frame, const ProjectionError& error);

}  // namespace polycover
