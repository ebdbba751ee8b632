#include "certify/covering_certificate.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <tuple>

#include "certify/bisector_cells.h"
#include "geometry/nearest_centres.h"
#include "problem/region_geometry.h"

namespace polycover {

namespace {

// The library's overlay and diagram round each vertex they construct to
// double precision, so a constructed vertex lies within a few units in the
// last place of the coordinate extent from the true one; the nearest-centre
// distance moves by at most that (it is 1-Lipschitz). This many units of the
// extent are added to the distances at constructed vertices; the region's
// own vertices are exact, and their distances carry only the rounding of the
// distance itself.
constexpr double kVertexRoundingUnits = 16.0;
constexpr double kDistanceRoundingUnits = 2.0;
// Moving a point into the certifier's coordinates is exact where it lies
// within a factor two of the origin, and otherwise rounds it by a unit of
// at most three times the extent there; so every distance, at the region's
// vertices too, may be off by this many units of the extent.
constexpr double kMoveRoundingUnits = 6.0;
// A centre rounded onto the region's boundary by the 15 digits of a result
// file lies this far (relative to the extent) outside it at most.
constexpr double kBoundarySlack = 1e-13;

bool lexicographically_less(const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

std::vector<Point> sorted_distinct(std::vector<Point> points) {
    std::sort(points.begin(), points.end(), lexicographically_less);
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

void check_centres(const std::vector<Point>& centres) {
    if (centres.empty()) throw CertificateError("no centres");
    for (const Point& c : centres) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) throw CertificateError("a centre is not finite");
    }
}

}  // namespace

CoveringCertifier::CoveringCertifier(const Region& region)
    : origin_(region.box().left, region.box().bottom),
      polygon_(region_geometry(context_, with_rings_mapped(region, [&](const Polygon& ring) { return local(ring); }))) {
    if (!polygon_) throw CertificateError("the region is not a polygon");
    prepared_ = GEOSPrepare_r(context_.handle(), polygon_.get());
    if (prepared_ == nullptr) throw CertificateError("cannot prepare the region");
    sites_prepared_ = prepared_;
    if (region.has_siting_area()) {
        sites_polygon_ = region_geometry(
            context_, with_rings_mapped(region.siting_area(), [&](const Polygon& ring) { return local(ring); }));
        if (!sites_polygon_) throw CertificateError("the siting area is not a polygon");
        sites_prepared_ = GEOSPrepare_r(context_.handle(), sites_polygon_.get());
        if (sites_prepared_ == nullptr) throw CertificateError("cannot prepare the siting area");
    }
    for (const Point& p : border_vertices(region)) {
        absolute_extent_ = std::max({absolute_extent_, std::fabs(p.x), std::fabs(p.y)});
        const Point q = local(p);
        extent_ = std::max({extent_, std::fabs(q.x), std::fabs(q.y)});
    }
    // The region's box, widened so that the region's boundary stays off the
    // box's.
    const BoundingBox& box = region.box();
    const double margin = std::max(box.right - box.left, box.top - box.bottom) / 8;
    box_low_ = local(Point(box.left, box.bottom)) - Point(margin, margin);
    box_high_ = local(Point(box.right, box.top)) + Point(margin, margin);
    GEOSArea_r(context_.handle(), polygon_.get(), &area_);
    GEOSLength_r(context_.handle(), polygon_.get(), &perimeter_);
    std::vector<Point> vertices;
    region.for_each_ring([&](const Polygon& ring, bool) { vertices.insert(vertices.end(), ring.begin(), ring.end()); });
    region_vertices_ = sorted_distinct(vertices);
    local_vertices_ = sorted_distinct(local(vertices));
}

std::vector<Point> CoveringCertifier::local(const std::vector<Point>& points) const {
    std::vector<Point> moved;
    moved.reserve(points.size());
    for (const Point& p : points) moved.push_back(local(p));
    return moved;
}

std::vector<Point> CoveringCertifier::global(std::vector<Point> points) const {
    for (Point& p : points) p += origin_;
    return points;
}

CoveringCertifier::~CoveringCertifier() {
    if (sites_prepared_ != prepared_) GEOSPreparedGeom_destroy_r(context_.handle(), sites_prepared_);
    GEOSPreparedGeom_destroy_r(context_.handle(), prepared_);
}

void CoveringCertifier::add_vertices(const GEOSGeometry* geometry, std::vector<Point>& into) {
    const GEOSContextHandle_t handle = context_.handle();
    const geos::Geometry points = geos::own(context_, GEOSGeom_extractUniquePoints_r(handle, geometry));
    if (!points) throw CertificateError("cannot read the overlay's vertices");
    const int count = GEOSGetNumGeometries_r(handle, points.get());
    for (int i = 0; i < count; ++i) {
        double x = 0, y = 0;
        const GEOSGeometry* point = GEOSGetGeometryN_r(handle, points.get(), i);
        if (GEOSGeomGetX_r(handle, point, &x) == 1 && GEOSGeomGetY_r(handle, point, &y) == 1) into.emplace_back(x, y);
    }
}

// The area and boundary length of the cell's part in the region, its
// vertices added to `into`; nothing when the library's overlay refuses the
// cell (a twisted ring).
std::optional<PartMeasure> CoveringCertifier::add_part(const GEOSGeometry* cell, std::vector<Point>& into) {
    const GEOSContextHandle_t handle = context_.handle();
    const geos::Geometry part = geos::part_in_cell(context_, cell, polygon_.get(), prepared_);
    if (!part) return std::nullopt;
    PartMeasure measured;
    if (GEOSArea_r(handle, part.get(), &measured.area) != 1 || GEOSLength_r(handle, part.get(), &measured.length) != 1) {
        return std::nullopt;
    }
    if (!GEOSisEmpty_r(handle, part.get())) add_vertices(part.get(), into);
    return measured;
}

// A cell the diagram lost, or listed twice, would leave part of the region
// unexamined or hide a loss elsewhere. The parts' areas differ from the
// region's by the rounding of their vertices besides: each moved by at most
// kVertexRoundingUnits of the extent, which changes an area by that much
// per unit of boundary. In a region thinner than that relative to its size
// (a frame 1e-9 wide about the unit square) the rounding is the larger term.
bool CoveringCertifier::tiles(const PartMeasure& covered) const {
    constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
    const double rounding = kVertexRoundingUnits * kEpsilon * extent_ * (covered.length + perimeter_);
    return std::fabs(covered.area - area_) <= 1e-9 * area_ + rounding;
}

bool CoveringCertifier::add_library_cells(const std::vector<Point>& sites, std::vector<Point>& into) {
    const GEOSContextHandle_t handle = context_.handle();
    const geos::Geometry points = geos::make_multipoint(context_, sites);
    const geos::Geometry diagram =
        geos::own(context_, GEOSVoronoiDiagram_r(handle, points.get(), polygon_.get(), 0.0, 0));
    if (!diagram) throw CertificateError("cannot build the Voronoi diagram");
    const int cells = GEOSGetNumGeometries_r(handle, diagram.get());
    if (cells != static_cast<int>(sites.size())) {
        throw CertificateError("the Voronoi diagram has " + std::to_string(cells) + " cells for " +
                               std::to_string(sites.size()) + " distinct centres");
    }
    PartMeasure covered;
    for (int i = 0; i < cells; ++i) {
        const std::optional<PartMeasure> part = add_part(GEOSGetGeometryN_r(handle, diagram.get(), i), into);
        if (!part) return false;
        covered += *part;
    }
    return tiles(covered);
}

// Each cell is taken as the hull of its vertices: a crossing rounded past a
// neighbouring bisector can leave a vertex a rounding's width off convex,
// which would twist the ring.
bool CoveringCertifier::add_bisector_cells(const std::vector<Point>& sites, std::vector<Point>& into) {
    const GEOSContextHandle_t handle = context_.handle();
    PartMeasure covered;
    for (const Polygon& cell : bisector_cells(sites, box_low_, box_high_)) {
        if (cell.empty()) continue;
        const geos::Geometry vertices = geos::make_multipoint(context_, cell);
        const geos::Geometry hull = geos::own(context_, GEOSConvexHull_r(handle, vertices.get()));
        if (!hull) throw CertificateError("cannot take the hull of a cell");
        const std::optional<PartMeasure> part = add_part(hull.get(), into);
        if (!part) throw CertificateError("cannot intersect a cell with the region");
        covered += *part;
    }
    return tiles(covered);
}

std::vector<Point> CoveringCertifier::constructed_vertices(const std::vector<Point>& centres) {
    check_centres(centres);
    return global(local_constructed_vertices(local(centres)));
}

std::vector<Point> CoveringCertifier::local_constructed_vertices(const std::vector<Point>& local_centres) {
    const std::vector<Point> distinct = sorted_distinct(local_centres);
    std::vector<Point> candidates;
    if (distinct.size() < 2) return candidates;
    // Where centres are nearly cocircular the library can list a cell turned
    // inside out (the rest of its box for the cell: the areas show it) or
    // twisted (its overlay refuses it); the cells are then cut from the
    // bisectors, which no rounding turns over.
    if (!add_library_cells(distinct, candidates)) {
        candidates.clear();
        if (!add_bisector_cells(distinct, candidates)) {
            throw CertificateError("the Voronoi cells do not tile the region");
        }
    }
    candidates = sorted_distinct(std::move(candidates));
    std::vector<Point> constructed;
    std::set_difference(candidates.begin(), candidates.end(), local_vertices_.begin(), local_vertices_.end(),
                        std::back_inserter(constructed), lexicographically_less);
    return constructed;
}

bool CoveringCertifier::covers(Point p) {
    const GEOSContextHandle_t handle = context_.handle();
    const geos::Geometry point = geos::make_point(context_, local(p));
    if (GEOSPreparedCovers_r(handle, sites_prepared_, point.get()) == 1) return true;
    double distance = std::numeric_limits<double>::infinity();
    GEOSDistance_r(handle, point.get(), sites_polygon_ ? sites_polygon_.get() : polygon_.get(), &distance);
    // The file's digits round a centre by its own magnitude, not the
    // region's size.
    return distance <= kBoundarySlack * std::max(absolute_extent_, 1.0);
}

Point CoveringCertifier::nearest_point(Point p) {
    const GEOSContextHandle_t handle = context_.handle();
    const geos::Geometry point = geos::make_point(context_, local(p));
    GEOSCoordSequence* nearest = GEOSPreparedNearestPoints_r(handle, sites_prepared_, point.get());
    if (nearest == nullptr) throw CertificateError("cannot find the region's nearest point");
    double x = 0, y = 0;
    const bool read = GEOSCoordSeq_getXY_r(handle, nearest, 0, &x, &y) == 1;
    GEOSCoordSeq_destroy_r(handle, nearest);
    if (!read) throw CertificateError("cannot read the region's nearest point");
    return Point(x, y) + origin_;
}

Certificate CoveringCertifier::certify(const std::vector<Point>& centres) {
    check_centres(centres);
    const std::vector<Point> local_centres = local(centres);
    const std::vector<Point> distinct = sorted_distinct(local_centres);
    constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
    const NearestCentres nearest(distinct);
    const std::vector<Point> constructed = local_constructed_vertices(local_centres);
    double extent = extent_;
    for (const Point& c : distinct) extent = std::max({extent, std::fabs(c.x), std::fabs(c.y)});
    const double move_error = kMoveRoundingUnits * kEpsilon * extent;
    const double vertex_error = kVertexRoundingUnits * kEpsilon * extent + move_error;
    double radius = 0.0;
    Point witness = local_vertices_.front();
    for (const Point& p : local_vertices_) {
        const double d = nearest.distance(p) * (1 + kDistanceRoundingUnits * kEpsilon) + move_error;
        if (d > radius) std::tie(radius, witness) = std::tie(d, p);
    }
    for (const Point& p : constructed) {
        const double d = nearest.distance(p) * (1 + kDistanceRoundingUnits * kEpsilon) + vertex_error;
        if (d > radius) std::tie(radius, witness) = std::tie(d, p);
    }
    Certificate certificate{radius, witness + origin_, {}, global(constructed)};
    for (std::size_t i = 0; i < centres.size(); ++i) {
        if (!covers(centres[i])) certificate.outside.push_back(i);
    }
    return certificate;
}

}  // namespace polycover
