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

}  // namespace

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
    centre_ = Point((box.left + box.right) / 2, (box.bottom + box.top) / 2);
    std::ostringstream definition;
    definition.precision(17);
    definition << "+proj=aeqd +lat_0=" << centre_.y << " +lon_0=" << centre_.x << " +ellps=WGS84 +units=m";
    projection_->context = proj_context_create();
    // The library logs its errors on stderr; the refusal below says why instead.
    proj_log_level(projection_->context, PJ_LOG_NONE);
    projection_->transform = proj_create(projection_->context, definition.str().c_str());
    if (projection_->transform == nullptr) refuse("the projection library refuses " + definition.str());

    const auto project = [this](const Polygon& ring) {
        Polygon result;
        for (const Point& p : ring) result.push_back(forward(p));
        return result;
    };
    std::vector<Polygon> holes;
    for (const Polygon& hole : lonlat.holes()) holes.push_back(project(hole));
    projected_ = std::make_unique<Region>(project(lonlat.border()), std::move(holes), lonlat.constrained());

    std::vector<const Polygon*> rings{&lonlat.border()};
    for (const Polygon& hole : lonlat.holes()) rings.push_back(&hole);
    for (const Polygon* ring : rings) {
        for (std::size_t i = 0; i < ring->size(); ++i) {
            const Point a = (*ring)[i], b = (*ring)[(i + 1) % ring->size()];
            const Point pa = forward(a), pb = forward(b);
            if (pa.norm() > kGeographicReachMetres) {
                std::ostringstream why;
                why << "the vertex (" << a.x << ", " << a.y << ") lies " << pa.norm() / 1000
                    << " km from the region's centre; geographic regions may reach " << kGeographicReachMetres / 1000
                    << " km from it";
                refuse(why.str());
            }
            for (int k = 1; k < 8; ++k) {
                const Point along = a + (k / 8.0) * (b - a);
                edge_bending_ = std::max(edge_bending_, distance_to_segment(pa, pb, forward(along)));
            }
        }
    }
}

GeographicFrame::~GeographicFrame() = default;

Point GeographicFrame::forward(Point lonlat) const {
    const PJ_COORD in = proj_coord(proj_torad(lonlat.x), proj_torad(lonlat.y), 0, 0);
    const PJ_COORD out = proj_trans(projection_->transform, PJ_FWD, in);
    return Point(out.xy.x, out.xy.y);
}

Point GeographicFrame::inverse(Point metres) const {
    const PJ_COORD in = proj_coord(metres.x, metres.y, 0, 0);
    const PJ_COORD out = proj_trans(projection_->transform, PJ_INV, in);
    return Point(proj_todeg(out.lp.lam), proj_todeg(out.lp.phi));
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
