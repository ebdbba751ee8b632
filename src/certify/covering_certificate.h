#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <vector>

#include "geometry/point.h"
#include "geos/geos_context.h"
#include "problem/region.h"

namespace polycover {

// What an independent check of a placement finds.
// The relative excess of the certified radius over a claimed one that a
// placement may have and still count as covering.
inline constexpr double kVerifyTolerance = 1e-12;

struct Certificate {
    // Not below the smallest radius at which circles around the centres cover
    // the region (it may exceed it by the rounding bound, never fall short).
    double radius;
    // A region point whose nearest centre is `radius` away, up to that bound.
    Point witness;
    // Indices of the centres outside the region's siting area (the region
    // itself unless it has one of its own; its boundary counts as in).
    std::vector<std::size_t> outside;
    // The vertices, besides the region's, that the radius is taken over:
    // those constructed_vertices gives.
    std::vector<Point> constructed;
};

// The geometry library could not build the diagram or the overlay (an
// invalid region, a coordinate that is not finite).
class CertificateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the cells' parts in the region add up to.
struct PartMeasure {
    double area = 0.0;
    double length = 0.0;  // of their boundaries
    PartMeasure& operator+=(const PartMeasure& other) {
        area += other.area;
        length += other.length;
        return *this;
    }
};

// Computes covering radii by a route that shares nothing with the solver's
// diagram, clipper or covering circles: the geometry library's Voronoi
// diagram of the centres (or, where its cells do not tile the region or its
// overlay refuses one, cells cut from the centres' bisectors), each cell
// intersected with the region by the library's overlay. The distance to the
// nearest centre is largest over the region at a vertex of some cell's part
// in the region, so every such vertex (and every region vertex) is evaluated
// against all centres (through an index that gives what a scan would);
// taking the nearest centre rather than the cell's own makes the result
// independent of which cell the library lists first, and can only err by how
// far the vertices are rounded, which is bounded and added on. The work is
// done in coordinates relative to a corner of the region's box, so that
// the rounding bound follows the region's size rather than its distance
// from the origin (a square metre at UTM coordinates is certified as
// closely as the unit square). Not thread-safe: one per thread.
class CoveringCertifier {
public:
    explicit CoveringCertifier(const Region& region);
    ~CoveringCertifier();
    CoveringCertifier(const CoveringCertifier&) = delete;
    CoveringCertifier& operator=(const CoveringCertifier&) = delete;

    // Throws CertificateError for an empty placement, a coordinate that is
    // not finite, or a failure of the geometry library.
    Certificate certify(const std::vector<Point>& centres);

    // The points the radius is taken over, for locating the critical points
    // of a placement: the region's own vertices, and the other vertices of
    // the cells' parts in the region (sorted, each once). The latter throws
    // CertificateError like certify.
    const std::vector<Point>& region_vertices() const { return region_vertices_; }
    std::vector<Point> constructed_vertices(const std::vector<Point>& centres);

    // Whether the region's siting area (the region itself unless it has one
    // of its own) holds p, by the test certify applies to centres.
    bool covers(Point p);
    // The siting area's point nearest to p (p itself inside it), by the
    // geometry library; throws CertificateError when it cannot tell.
    Point nearest_point(Point p);

private:
    // Into the certifier's coordinates and back out of them.
    Point local(Point p) const { return p - origin_; }
    std::vector<Point> local(const std::vector<Point>& points) const;
    std::vector<Point> global(std::vector<Point> points) const;
    std::vector<Point> local_constructed_vertices(const std::vector<Point>& local_centres);

    void add_vertices(const GEOSGeometry* geometry, std::vector<Point>& into);
    std::optional<PartMeasure> add_part(const GEOSGeometry* cell, std::vector<Point>& into);
    bool tiles(const PartMeasure& covered) const;
    // The vertices of the cells' parts in the region into `into`; false when
    // the parts' areas do not add up to the region's, or (the library's
    // cells) when the overlay refuses a cell.
    bool add_library_cells(const std::vector<Point>& sites, std::vector<Point>& into);
    bool add_bisector_cells(const std::vector<Point>& sites, std::vector<Point>& into);

    // The corner of the region's box the certifier's coordinates start at:
    // a vertex coordinate, so that a nearby coordinate moves there exactly.
    Point origin_;
    geos::Context context_;
    geos::Geometry polygon_;  // in the certifier's coordinates, as all below
    const GEOSPreparedGeometry* prepared_ = nullptr;
    // The siting area, when the region has one of its own; else the region's.
    geos::Geometry sites_polygon_;
    const GEOSPreparedGeometry* sites_prepared_ = nullptr;
    double extent_ = 0.0;           // of the region, in the certifier's coordinates
    double absolute_extent_ = 0.0;  // of the region, in its own
    double area_ = 0.0;
    double perimeter_ = 0.0;
    Point box_low_, box_high_;            // around the region, for the bisector cells
    std::vector<Point> local_vertices_;   // the region's vertices, sorted, each once
    std::vector<Point> region_vertices_;  // the same in the region's coordinates
};

}  // namespace polycover
