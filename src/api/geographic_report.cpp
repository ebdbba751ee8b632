/*
 * Puts a number on what solving in a projection costs in accuracy, and words it for the console
 * and the result files. projection_refusal applies projection_error before any run, to the least
 * radius n circles could have; the line and property writers take an error already computed for a
 * radius.
 */
#include "api/geographic_report.h"

#include <cmath>
#include <sstream>

#include "clipping/boundary_edge.h"

namespace polycover {

ProjectionError projection_error(const GeographicFrame& frame, double radius_metres) {
    const double relative = frame.relative_distance_error(radius_metres);
    // The scale error grows with the radius, the bending of the edges does not: a relative error
    // of 0.00005 at 1000 m with 0.02 m of bending gives 0.05 + 0.02 = 0.07 m.
    return {relative, relative * radius_metres + frame.edge_bending()};
}

std::optional<std::string> projection_refusal(const GeographicFrame& frame, int n) {
    const Region& plane = frame.projected();
    // A circle of radius r covers at most its hexagon, 1.5 * sqrt(3) * r^2, in a covering; n of
    // them set equal to the area and solved for r give this. An area of 2598000 m2 gives about
    // 1000 m for one circle and 500 m for four.
    const double least_radius = std::sqrt(2 * region_area(plane) / (3 * std::sqrt(3.0) * n));
    const ProjectionError error = projection_error(frame, least_radius);
    if (!(error.metres > kMostRelativeProjectionError * least_radius)) return std::nullopt;
    std::ostringstream why;
    why.precision(3);
    why << "one projection cannot serve this region for " << n << " circles: a radius of " << least_radius
        << " m, about the least they can have, would be off the geodesic distance by up to " << error.metres << " m ("
        << error.metres / least_radius << " of it; at most " << kMostRelativeProjectionError
        << " is accepted): cover the region in smaller parts or with more circles";
    return why.str();
}

std::string projection_line(const GeographicFrame& frame) {
    std::ostringstream line;
    line.precision(12);
    line << "geographic region: solved in the azimuthal equidistant projection centred at longitude "
         << frame.centre().x << ", latitude " << frame.centre().y << " (WGS84); radii in metres";
    return line.str();
}

std::string projection_error_line(const ProjectionError& error, double radius_metres) {
    std::ostringstream line;
    line.precision(3);
    line << "projection error: the radius is within " << error.metres << " m of the geodesic distance (scale "
         << error.relative << " relative)";
    if (error.metres > kMostRelativeProjectionError * radius_metres) {
        line << ", more than " << kMostRelativeProjectionError << " of it: its circles reach too far for one projection";
    }
    return line.str();
}

std::string projection_error_properties(const GeographicFrame& frame, const ProjectionError& error) {
    std::ostringstream out;
    // 17 significant digits let a double be read back unchanged. The text has no braces, so it
    // must go inside an object the caller writes.
    out.precision(17);
    out << R"("radius_unit": "m", "projection": "aeqd", "projection_centre": [)" << frame.centre().x << ", "
        << frame.centre().y << R"(], "distance_error_m": )" << error.metres;
    return out.str();
}

}  // namespace polycover
