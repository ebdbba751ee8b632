/*
 * Writes a placement as GeoJSON text, straight into a string stream: the region first, then the
 * centres, then the circles. The region's coordinates go out unchanged, while centres and circle
 * vertices are computed in the plane and pass through to_output one by one. Numbers share one
 * formatter, so a coordinate keeps its full precision.
 */
#include "regionio/placement_geojson.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <sstream>

namespace polycover {

namespace {

// The shortest text that reads back as the same double.
std::string number(double value) {
    // The shortest form of a double takes at most 24 characters, so 32 are enough. to_chars writes
    // no terminator, hence the string built from the end pointer.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

using Output = std::function<Point(Point)>;

void write_position(std::ostream& out, Point plane, const Output& to_output) {
    // An empty function stands for the identity; calling it would throw.
    const Point p = to_output ? to_output(plane) : plane;
    out << '[' << number(p.x) << ", " << number(p.y) << ']';
}

// The ring closed, as GeoJSON wants it.
void write_ring(std::ostream& out, Polygon ring, const Output& to_output) {
    // The ring is taken by value, so the added vertex stays out of the caller's polygon. It must
    // not be empty, because front() needs a vertex.
    ring.push_back(ring.front());
    out << "[";
    for (std::size_t i = 0; i < ring.size(); ++i) {
        if (i > 0) out << ", ";
        write_position(out, ring[i], to_output);
    }
    out << "]";
}

void write_polygon(std::ostream& out, const Polygon& border, const std::vector<Polygon>& holes,
                   const Output& to_output) {
    out << R"({"type": "Polygon", "coordinates": [)";
    write_ring(out, border, to_output);
    for (const Polygon& hole : holes) {
        out << ", ";
        write_ring(out, hole, to_output);
    }
    out << "]}";
}

Polygon circle(Point centre, double radius) {
    Polygon ring;
    for (int i = 0; i < kCircleVertices; ++i) {
        // With 72 vertices the step is 5 degrees: i = 18 gives 90 degrees, the point straight
        // above the centre. The start is not repeated, as write_ring closes the ring.
        const double angle = 2 * std::numbers::pi * i / kCircleVertices;
        ring.emplace_back(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
    }
    return ring;
}

}  // namespace

std::string placement_geojson(const Region& file_region, const std::vector<Point>& centres, double radius,
                              const Output& to_output, const std::string& region_properties) {
    std::ostringstream out;
    out << "{\"type\": \"FeatureCollection\", \"features\": [\n";
    // The properties are inserted as they are, so they must already be valid JSON members; the
    // comma is written only when there are some.
    out << R"({"type": "Feature", "properties": {"role": "region", "n": )" << centres.size() << R"(, "radius": )"
        << number(radius) << (region_properties.empty() ? "" : ", ") << region_properties << R"(}, "geometry": )";
    write_polygon(out, file_region.border(), file_region.holes(), {});
    out << "}";
    for (std::size_t i = 0; i < centres.size(); ++i) {
        // Each later feature brings its own leading comma, so no comma is left over when there are
        // no centres.
        out << ",\n"
            << R"({"type": "Feature", "properties": {"role": "centre", "index": )" << i << R"(, "radius": )"
            << number(radius) << R"(}, "geometry": {"type": "Point", "coordinates": )";
        write_position(out, centres[i], to_output);
        out << "}}";
    }
    for (std::size_t i = 0; i < centres.size(); ++i) {
        out << ",\n"
            << R"({"type": "Feature", "properties": {"role": "circle", "index": )" << i << R"(, "radius": )"
            << number(radius) << R"(}, "geometry": )";
        write_polygon(out, circle(centres[i], radius), {}, to_output);
        out << "}";
    }
    out << "\n]}\n";
    return out.str();
}

}  // namespace polycover
