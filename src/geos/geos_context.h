#pragma once

#include <geos_c.h>

#include <memory>
#include <string>
#include <vector>

#include "geometry/point.h"

namespace polycover::geos {

// A context of the geometry library's reentrant interface. Each object owns
// its own, so that threads never share one; not thread-safe itself. The
// library reports errors through a handler, whose last message is kept.
class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    GEOSContextHandle_t handle() const { return handle_; }
    // The library's last error message; empty when it reported none.
    const std::string& last_error() const { return last_error_; }

private:
    static void keep_error(const char* message, void* context);

    GEOSContextHandle_t handle_;
    std::string last_error_;
};

// Owns one geometry of a context.
class GeometryDeleter {
public:
    explicit GeometryDeleter(GEOSContextHandle_t handle = nullptr) : handle_(handle) {}
    void operator()(GEOSGeometry* geometry) const {
        if (geometry != nullptr) GEOSGeom_destroy_r(handle_, geometry);
    }

private:
    GEOSContextHandle_t handle_;
};
using Geometry = std::unique_ptr<GEOSGeometry, GeometryDeleter>;

// Takes ownership of a geometry the library returned (null on failure).
inline Geometry own(const Context& context, GEOSGeometry* geometry) {
    return Geometry(geometry, GeometryDeleter(context.handle()));
}

// A polygon with the given border and holes; the rings are closed here (each
// is given without its repeated first vertex). Null when the library refuses
// the rings (fewer than three vertices, a coordinate that is not finite).
Geometry make_polygon(const Context& context, const Polygon& border, const std::vector<Polygon>& holes);

// The geometry of a WKT text; null when the library cannot read it.
Geometry read_wkt(const Context& context, const std::string& text);

// A point, or a multipoint of all points.
Geometry make_point(const Context& context, Point p);
Geometry make_multipoint(const Context& context, const std::vector<Point>& points);

// The part of `cell` in `area`, `prepared` the prepared `area`: the cell
// itself when it lies inside, empty when it misses, else the library's
// intersection; null when the library fails. On a border of 10^5 vertices
// the prepared tests spare the cells that do not cross it an overlay, and
// the others see `area` cut down to their widened box first (a linear
// pass), which the overlay then takes less long over: the same part, as the
// box's crossings of the border lie off the cell.
Geometry part_in_cell(const Context& context, const GEOSGeometry* cell, const GEOSGeometry* area,
                      const GEOSPreparedGeometry* prepared);

// The vertices of a linear ring or line string, without the repeated closing
// vertex of a ring.
Polygon ring_vertices(const Context& context, const GEOSGeometry* ring);

}  // namespace polycover::geos
