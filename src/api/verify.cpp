#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/prepared_region.h"
#include "certify/covering_certificate.h"
#include "certify/placement_file.h"
#include "polycover/polycover.h"

namespace polycover {

// The certificate of `polycover verify`: the geometry library's Voronoi cells
// and overlay, independent of the solver's diagram and clipper.
Verification verify(const RegionRings& rings, const std::vector<Coordinate>& centres, double radius, bool constrained,
                    bool geographic, const std::string& region_source) {
    if (!std::isfinite(radius) || radius < 0.0) {
        throw std::invalid_argument("radius: must be finite and at least 0, got " + std::to_string(radius));
    }
    if (centres.empty()) throw std::invalid_argument("centres: at least one centre is needed");
    const PreparedRegion region = prepared_region(rings, constrained, geographic, region_source);
    const GeographicFrame* frame = region.geographic();
    std::vector<Point> points;
    points.reserve(centres.size());
    for (const Coordinate& c : centres) points.push_back(frame ? frame->forward({c.x, c.y}) : Point(c.x, c.y));
    Verification verification;
    try {
        const Certificate certificate = CoveringCertifier(region.plane()).certify(points);
        const Point witness = frame ? frame->inverse(certificate.witness) : certificate.witness;
        verification.covering_radius = certificate.radius;
        verification.witness = {witness.x, witness.y};
        if (constrained) verification.outside = certificate.outside;
        verification.covers =
            certificate.radius <= radius * (1.0 + kVerifyTolerance) && (!constrained || certificate.outside.empty());
    } catch (const CertificateError& error) {
        throw std::invalid_argument(std::string("region: cannot certify a covering: ") + error.what());
    }
    return verification;
}

SpacingCheck verify_spacing(const RegionRings& rings, const std::vector<Coordinate>& centres, double spacing,
                            std::size_t fixed, bool geographic, const std::string& region_source) {
    if (!std::isfinite(spacing) || spacing < 0.0) {
        throw std::invalid_argument("spacing: must be finite and at least 0, got " + std::to_string(spacing));
    }
    const PreparedRegion region = prepared_region(rings, false, geographic, region_source);
    const GeographicFrame* frame = region.geographic();
    std::vector<Point> points;
    for (const Coordinate& c : centres) points.push_back(frame ? frame->forward({c.x, c.y}) : Point(c.x, c.y));
    SpacingCheck check;
    // The pairs closer than the spacing by more than the tolerance fail; the
    // least distance is over every pair that counts, whatever the spacing.
    const double allowed = spacing * (1.0 - kVerifyTolerance);
    check.least_distance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = std::max(i + 1, fixed); j < points.size(); ++j) {
            const double d = points[i].distance(points[j]);
            check.least_distance = std::min(check.least_distance, d);
            if (d < allowed) check.too_close.push_back({i, j, d});
        }
    }
    check.holds = check.too_close.empty();
    return check;
}

Placement read_placement(const std::string& path) {
    try {
        const PlacementFile file = read_placement_file(path);
        Placement placement;
        placement.radius = file.claimed_radius;
        placement.fixed = file.fixed;
        for (const Point& p : file.centres) placement.centres.push_back({p.x, p.y});
        return placement;
    } catch (const PlacementFormatError& error) {
        throw std::runtime_error(error.what());
    }
}

}  // namespace polycover
