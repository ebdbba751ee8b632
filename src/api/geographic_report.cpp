#include "api/geographic_report.h"

#include <sstream>

namespace polycover {

ProjectionError projection_error(const GeographicFrame& frame, double radius_metres) {
    const double relative = frame.relative_distance_error(radius_metres);
    return {relative, relative * radius_metres + frame.edge_bending()};
}

std::string projection_line(const GeographicFrame& frame) {
    std::ostringstream line;
    line.precision(12);
    line << "geographic region: solved in the azimuthal equidistant projection centred at longitude "
         << frame.centre().x << ", latitude " << frame.centre().y << " (WGS84); radii in metres";
    return line.str();
}

std::string projection_error_line(const ProjectionError& error) {
    std::ostringstream line;
    line.precision(3);
    line << "projection error: the radius is within " << error.metres << " m of the geodesic distance (scale "
         << error.relative << " relative)";
    return line.str();
}

std::string projection_error_properties(const GeographicFrame& frame, const ProjectionError& error) {
    std::ostringstream out;
    out.precision(17);
    out << R"("radius_unit": "m", "projection": "aeqd", "projection_centre": [)" << frame.centre().x << ", "
        << frame.centre().y << R"(], "distance_error_m": )" << error.metres;
    return out.str();
}

}  // namespace polycover
