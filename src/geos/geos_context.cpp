/*
 * Builds GEOS geometries from the program's points, rings and WKT text, reads vertices back, and
 * cuts a cell down to an area. Results pass through own(), so a failed library call comes back as
 * a null Geometry. Its deleter holds the context's handle, so a Geometry has to be destroyed
 * before its Context. An error message stays in the Context until the next one replaces it; a
 * later success does not clear it.
 */
#include "geos/geos_context.h"

#include <algorithm>

namespace polycover::geos {

namespace {

// A coordinate sequence holding the ring closed: its first vertex repeated last.
GEOSCoordSequence* closed_sequence(GEOSContextHandle_t handle, const Polygon& ring) {
    const unsigned int size = static_cast<unsigned int>(ring.size() + 1);
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, size, 2);
    if (sequence == nullptr) return nullptr;
    for (unsigned int i = 0; i < size; ++i) {
        // For four vertices size is 5, and i = 4 wraps to vertex 0. An empty ring would take a
        // modulus by zero; linear_ring turns such rings away before the call.
        const Point& p = ring[i % ring.size()];
        GEOSCoordSeq_setXY_r(handle, sequence, i, p.x, p.y);
    }
    return sequence;
}

GEOSGeometry* linear_ring(GEOSContextHandle_t handle, const Polygon& ring) {
    if (ring.size() < 3) return nullptr;
    GEOSCoordSequence* sequence = closed_sequence(handle, ring);
    // The new ring takes over the sequence, so it is not destroyed here.
    return sequence == nullptr ? nullptr : GEOSGeom_createLinearRing_r(handle, sequence);
}

}  // namespace

Context::Context() : handle_(GEOS_init_r()) {
    // The library keeps this address for its callbacks, so the object must not move while the
    // handle lives.
    GEOSContext_setErrorMessageHandler_r(handle_, &Context::keep_error, this);
    GEOSContext_setNoticeMessageHandler_r(handle_, nullptr, nullptr);
}

Context::~Context() { GEOS_finish_r(handle_); }

void Context::keep_error(const char* message, void* context) {
    static_cast<Context*>(context)->last_error_ = message != nullptr ? message : "";
}

Geometry make_polygon(const Context& context, const Polygon& border, const std::vector<Polygon>& holes) {
    const GEOSContextHandle_t handle = context.handle();
    GEOSGeometry* shell = linear_ring(handle, border);
    if (shell == nullptr) return own(context, nullptr);
    std::vector<GEOSGeometry*> inner;
    for (const Polygon& hole : holes) {
        GEOSGeometry* ring = linear_ring(handle, hole);
        if (ring == nullptr) {
            // No Geometry owns the shell or the earlier rings yet, so this early exit has to free
            // them by hand.
            GEOSGeom_destroy_r(handle, shell);
            for (GEOSGeometry* made : inner) GEOSGeom_destroy_r(handle, made);
            return own(context, nullptr);
        }
        inner.push_back(ring);
    }
    // The polygon takes over the shell and the hole rings, but not the array of pointers, which
    // stays with the vector.
    return own(context, GEOSGeom_createPolygon_r(handle, shell, inner.data(), static_cast<unsigned int>(inner.size())));
}

Geometry read_wkt(const Context& context, const std::string& text) {
    GEOSWKTReader* reader = GEOSWKTReader_create_r(context.handle());
    Geometry geometry = own(context, GEOSWKTReader_read_r(context.handle(), reader, text.c_str()));
    GEOSWKTReader_destroy_r(context.handle(), reader);
    return geometry;
}

Geometry make_point(const Context& context, Point p) {
    return own(context, GEOSGeom_createPointFromXY_r(context.handle(), p.x, p.y));
}

Geometry make_multipoint(const Context& context, const std::vector<Point>& points) {
    const GEOSContextHandle_t handle = context.handle();
    std::vector<GEOSGeometry*> parts;
    parts.reserve(points.size());
    for (const Point& p : points) parts.push_back(GEOSGeom_createPointFromXY_r(handle, p.x, p.y));
    // The collection takes over the points in the same way; freeing them here as well would
    // destroy them twice.
    return own(context, GEOSGeom_createCollection_r(handle, GEOS_MULTIPOINT, parts.data(),
                                                    static_cast<unsigned int>(parts.size())));
}

Polygon ring_vertices(const Context& context, const GEOSGeometry* ring) {
    const GEOSContextHandle_t handle = context.handle();
    Polygon vertices;
    const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(handle, ring);
    unsigned int size = 0;
    if (sequence == nullptr || GEOSCoordSeq_getSize_r(handle, sequence, &size) == 0) return vertices;
    for (unsigned int i = 0; i < size; ++i) {
        double x = 0, y = 0;
        GEOSCoordSeq_getXY_r(handle, sequence, i, &x, &y);
        vertices.emplace_back(x, y);
    }
    // The library's predicates return 2 on an exception, hence the comparison with 1. An open line
    // keeps its last vertex.
    if (vertices.size() > 1 && GEOSisRing_r(handle, ring) == 1) vertices.pop_back();
    return vertices;
}

Geometry part_in_cell(const Context& context, const GEOSGeometry* cell, const GEOSGeometry* area,
                      const GEOSPreparedGeometry* prepared) {
    const GEOSContextHandle_t handle = context.handle();
    // A cell that touches the border from inside is not properly contained and goes on to the
    // overlay.
    if (GEOSPreparedContainsProperly_r(handle, prepared, cell) == 1) return own(context, GEOSGeom_clone_r(handle, cell));
    if (GEOSPreparedIntersects_r(handle, prepared, cell) != 1) {
        return own(context, GEOSGeom_createEmptyPolygon_r(handle));
    }
    double left = 0, bottom = 0, right = 0, top = 0;
    if (GEOSGeom_getXMin_r(handle, cell, &left) != 1 || GEOSGeom_getYMin_r(handle, cell, &bottom) != 1 ||
        GEOSGeom_getXMax_r(handle, cell, &right) != 1 || GEOSGeom_getYMax_r(handle, cell, &top) != 1) {
        return own(context, nullptr);
    }
    // Widened, so that the box's crossings of the border lie off the cell
    // and the overlay drops them.
    const double margin = std::max(right - left, top - bottom) / 16;
    // A cell 16 wide and 8 high gets a margin of 1, so the box is 18 by 10.
    const Geometry near =
        own(context, GEOSClipByRect_r(handle, area, left - margin, bottom - margin, right + margin, top + margin));
    // If the clipping failed, near is null and the overlay runs on the whole area instead.
    return own(context, GEOSIntersection_r(handle, cell, near ? near.get() : area));
}

}  // namespace polycover::geos
