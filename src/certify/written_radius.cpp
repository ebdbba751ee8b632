#include "certify/written_radius.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "output/written_numbers.h"

namespace polycover {

namespace {

bool is_identity(const CoordinateMap& map) {
    return !map.unproject && map.scale == 1.0 && map.origin.x == 0.0 && map.origin.y == 0.0;
}

// Pushes beyond the nearest boundary point start at this many units of its
// coordinates' size and double until the centre as written is held.
constexpr double kFirstPushUnits = 4e-16;
constexpr int kPushes = 64;

void warn(Reporter& reporter, std::string text) {
    reporter.report({SearchEvent::Kind::Warning, 0.0, 0.0, std::move(text)});
}

}  // namespace

WrittenRadius::WrittenRadius(const Region& solver_region, const FileFrame& frame, Reporter& reporter)
    : reporter_(reporter), constrained_(solver_region.constrained()) {
    // With the file's own region the certificate is made in the file's
    // frame; otherwise the identity map keeps it in the solver's.
    const bool in_file_frame = frame.region != nullptr && !is_identity(frame.map);
    if (in_file_frame) map_ = frame.map;
    // The fixed sites are given in the file's coordinates, which are the
    // certificate's when it works in the file's frame or the map is none.
    if (in_file_frame || is_identity(frame.map)) {
        for (const Point& site : frame.fixed_sites) fixed_held_.push_back(map_.project ? map_.project(site) : site);
    }
    try {
        certifier_.emplace(in_file_frame ? *frame.region : solver_region);
    } catch (const CertificateError& error) {
        warn(reporter_, std::string("cannot certify radii on this region: ") + error.what());
    }
}

double WrittenRadius::of(const std::vector<Point>& centres, double solver_radius) {
    std::vector<Point> held;
    held.reserve(centres.size());
    for (std::size_t i = 0; i < centres.size(); ++i) {
        held.push_back(i < fixed_held_.size() ? fixed_held_[i] : this->held(centres[i]));
    }
    double radius = map_.length_to_file(solver_radius);
    if (certifier_) {
        try {
            radius = certifier_->certify(held).radius;
        } catch (const CertificateError& error) {
            warn(reporter_, std::string("cannot certify a radius: ") + error.what());
        }
    }
    return rounded_up_as_written(radius) / map_.scale;
}

std::vector<Point> WrittenRadius::inside(std::vector<Point> centres) {
    if (!constrained_ || !certifier_) return centres;
    try {
        for (std::size_t i = fixed_held_.size(); i < centres.size(); ++i) centres[i] = moved_inside(centres[i]);
    } catch (const CertificateError& error) {
        warn(reporter_, std::string("cannot move a centre into the region: ") + error.what());
    }
    return centres;
}

// A centre as the certificate takes it from a file. Longitude/latitude files
// hold their centres in degrees, rounded there: a reader projects them again.
Point WrittenRadius::held(Point centre) const {
    const Point plane = map_.to_plane(centre);
    if (!map_.unproject) return Point(as_written(plane.x), as_written(plane.y));
    const Point degrees = map_.unproject(plane);
    return map_.project(Point(as_written(degrees.x), as_written(degrees.y)));
}

// The nearest point lies on the boundary, where rounding may leave it on
// either side; it is pushed away from the centre (into the region) until the
// centre as written is held. A centre that no push brings in stays.
Point WrittenRadius::moved_inside(Point centre) {
    const Point from = held(centre);
    if (certifier_->covers(from)) return centre;
    const Point nearest = certifier_->nearest_point(from);
    const Point away = nearest - from;
    const double length = std::hypot(away.x, away.y);
    if (!(length > 0)) return centre;
    double push = kFirstPushUnits * std::max({std::fabs(nearest.x), std::fabs(nearest.y), length});
    for (int i = 0; i < kPushes; ++i, push *= 2) {
        const Point moved = map_.to_solver(nearest + (push / length) * away);
        if (certifier_->covers(held(moved))) return moved;
    }
    return centre;
}

}  // namespace polycover
