#include "regionio/geographic_frame.h"

#include <proj.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "geometry/polygon_contact.h"
#include "regionio/setup_error.h"

namespace polycover {

namespace {

constexpr int kScaleSamples = 12;  // per side of the grid where the scale is measured
constexpr double kPoleLatitude = 90.0;
// Each edge is cut into pieces whose straight images stray at most this far
// from the image of the edge (a straight line in longitude/latitude), so
// that the region solved is the region given; a piece's bend falls with the
// square of its length.
constexpr double kMostBendMetres = 1e-3;
constexpr int kMostPiecesPerEdge = 4096;

// The longitude moved by whole turns to within 180 degrees of `reference`.
double unwrapped(double longitude, double reference) {
    return reference + std::remainder(longitude - reference, 360.0);
}

}  // namespace

// Owns the PROJ handles, so they are released even when the constructor throws. The transform goes
// first because it belongs to the context.
struct GeographicFrame::Projection {
    PJ_CONTEXT* context = nullptr;
    PJ* transform = nullptr;
    ~Projection() {
        if (transform != nullptr) proj_destroy(transform);
        if (context != nullptr) proj_context_destroy(context);
    }
};

GeographicFrame::GeographicFrame(const Region& lonlat, const std::string& source)
    : projection_(std::make_unique<Projection>()) {
    const auto refuse = [&source](const std::string& why) { throw SetupError("region file " + source + ": " + why); };
    const BoundingBox& box = lonlat.box();
    if (box.left < -180 || box.right > 180 || box.bottom < -90 || box.top > 90) {
        refuse("its coordinates are no longitude/latitude in degrees (give --planar for plane coordinates)");
    }
    if (box.top >= kPoleLatitude || box.bottom <= -kPoleLatitude) {
        refuse(std::string("the region touches the ") + (box.top >= kPoleLatitude ? "North" : "South") +
               " Pole, where no projection of this program serves; give it in plane coordinates of a polar "
               "projection with --planar");
    }
    // Longitudes are taken the short way from vertex to vertex, so that a
    // region across the antimeridian is the small one it is; a border whose
    // longitudes turn by a whole circle goes round a pole.
    const double reference = lonlat.border().front().x;
    const auto turned = [](const Polygon& border) {
        double turn = 0.0;
        for (std::size_t i = 0; i < border.size(); ++i) {
            turn += std::remainder(border[(i + 1) % border.size()].x - border[i].x, 360.0);
        }
        return std::abs(turn);
    };
    if (std::any_of(lonlat.parts().begin(), lonlat.parts().end(),
                    [&](const RegionPart& part) { return turned(part.border) > 180; })) {
        refuse(std::string("the region encloses the ") + (box.top > 0 ? "North" : "South") +
               " Pole, where no projection of this program serves; give it in plane coordinates of a polar "
               "projection with --planar");
    }
    const auto unwrap = [reference](const Polygon& ring) {
        Polygon result;
        for (const Point& p : ring) result.emplace_back(unwrapped(p.x, reference), p.y);
        return result;
    };
    double west = unwrapped(reference, reference), east = west;
    lonlat.for_each_ring([&](const Polygon& ring, bool) {
        for (const Point& p : unwrap(ring)) {
            west = std::min(west, p.x);
            east = std::max(east, p.x);
        }
    });
    centre_ = Point(unwrapped((west + east) / 2, 0.0), (box.bottom + box.top) / 2);
    std::ostringstream definition;
    definition.precision(17);
    definition << "+proj=aeqd +lat_0=" << centre_.y << " +lon_0=" << centre_.x << " +ellps=WGS84 +units=m";
    projection_->context = proj_context_create();
    // The library logs its errors on stderr; the refusal below says why instead.
    proj_log_level(projection_->context, PJ_LOG_NONE);
    projection_->transform = proj_create(projection_->context, definition.str().c_str());
    if (projection_->transform == nullptr) refuse("the projection library refuses " + definition.str());

    // Every ring of every part, and of the siting area, the same way.
    const auto to_plane = [&](const Polygon& lonlat_ring) {
        const Polygon ring = unwrap(lonlat_ring);
        Polygon result;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Point a = ring[i], b = ring[(i + 1) % ring.size()];
            const Point pa = forward(a), pb = forward(b);
            if (pa.norm() > kGeographicReachMetres) {
                std::ostringstream why;
                why << "the vertex (" << unwrapped(a.x, 0.0) << ", " << a.y << ") lies " << pa.norm() / 1000
                    << " km from the region's centre; geographic regions may reach " << kGeographicReachMetres / 1000
                    << " km from it";
                refuse(why.str());
            }
            const double bend = distance_to_segment(pa, pb, forward(a + 0.5 * (b - a)));
            const int pieces =
                std::clamp(static_cast<int>(std::ceil(std::sqrt(bend / kMostBendMetres))), 1, kMostPiecesPerEdge);
            for (int k = 0; k < pieces; ++k) {
                const Point start = a + (static_cast<double>(k) / pieces) * (b - a);
                const Point end = a + (static_cast<double>(k + 1) / pieces) * (b - a);
                const Point ps = k == 0 ? pa : forward(start);
                result.push_back(ps);
                const Point pe = k + 1 == pieces ? pb : forward(end);
                for (int j = 1; j < 8; ++j) {
                    const Point along = start + (j / 8.0) * (end - start);
                    edge_bending_ = std::max(edge_bending_, distance_to_segment(ps, pe, forward(along)));
                }
            }
        }
        return result;
    };
    projected_ = std::make_unique<Region>(with_rings_mapped(lonlat, to_plane));
}

// Defined here because unique_ptr needs the complete Projection to delete it.
GeographicFrame::~GeographicFrame() = default;

Point GeographicFrame::forward(Point lonlat) const {
    const PJ_COORD in = proj_coord(proj_torad(lonlat.x), proj_torad(lonlat.y), 0, 0);
    const PJ_COORD out = proj_trans(projection_->transform, PJ_FWD, in);
    return Point(out.xy.x, out.xy.y);
}

Point GeographicFrame::inverse(Point metres) const {
    const PJ_COORD in = proj_coord(metres.x, metres.y, 0, 0);
    const PJ_COORD out = proj_trans(projection_->transform, PJ_INV, in);
    return Point(unwrapped(proj_todeg(out.lp.lam), 0.0), proj_todeg(out.lp.phi));
}

double GeographicFrame::relative_distance_error(double margin) const {
    const BoundingBox& box = projected_->box();
    double error = 0.0;
    for (int i = 0; i <= kScaleSamples; ++i) {
        for (int j = 0; j <= kScaleSamples; ++j) {
            const Point metres(box.left - margin + (box.right - box.left + 2 * margin) * i / kScaleSamples,
                               box.bottom - margin + (box.top - box.bottom + 2 * margin) * j / kScaleSamples);
            const Point lonlat = inverse(metres);
            const PJ_FACTORS factors =
                proj_factors(projection_->transform, proj_coord(proj_torad(lonlat.x), proj_torad(lonlat.y), 0, 0));
            // A length in the projection is between b and a times the true one.
            error = std::max({error, factors.tissot_semimajor - 1, 1 / factors.tissot_semiminor - 1});
        }
    }
    return error;
}

}  // namespace polycover
