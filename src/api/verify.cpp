/*
 * Checks a finished placement against its region: how far the centres reach, which of them stand
 * outside, how much stays uncovered and how close together they are. The checks validate their
 * numbers first, then prepare the region and carry the centres into its plane, through the
 * geographic frame when there is one. Measuring happens in that plane, and points and rings go
 * back through the inverse frame before they are reported. Unusable input leaves as
 * std::invalid_argument, while a placement that fails a check is an ordinary result.
 */
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/prepared_region.h"
#include "api/region_rings.h"
#include "certify/coverage_share.h"
#include "certify/covering_certificate.h"
#include "certify/placement_file.h"
#include "polycover/polycover.h"
#include "regionio/placement_geojson.h"

namespace polycover {

namespace {

// In the plane the certificate works in; the pieces go back to the region's
// coordinates.
CoverageReport coverage_report(const PreparedRegion& region, const std::vector<Point>& centres, double radius,
                               double covering_radius) {
    const CoverageShare share = coverage_share(region.plane(), centres, radius);
    CoverageReport report;
    report.share_low = share.low;
    report.share_high = share.high;
    // The share is known as an interval and the report gives its midpoint: bounds 0.98 and 0.99
    // give 0.985.
    report.share = (share.low + share.high) / 2;
    report.sides = share.sides;
    report.region_area = share.region_area;
    // A covering radius of 10.5 against a radius of 10 leaves 0.5; one of 9 would give -1 and is
    // raised to 0.
    report.largest_uncovered_distance = std::max(covering_radius - radius, 0.0);
    const GeographicFrame* frame = region.geographic();
    // The ring is taken by value, so it can be projected in place without touching the share it
    // came from. A null frame returns it unchanged.
    const auto in_file = [&](Polygon ring) {
        if (frame) {
            for (Point& p : ring) p = frame->inverse(p);
        }
        return ring;
    };
    for (const RegionPart& piece : share.uncovered) {
        RegionPart mapped{in_file(piece.border), {}};
        for (const Polygon& hole : piece.holes) mapped.holes.push_back(in_file(hole));
        report.uncovered.push_back(rings_of(mapped));
    }
    return report;
}

}  // namespace

// The certificate of `polycover verify`: the geometry library's Voronoi cells
// and overlay, independent of the solver's diagram and clipper.
Verification verify(const RegionRings& rings, const std::vector<Coordinate>& centres, double radius,
                    const VerifyOptions& options) {
    // The finiteness test is needed beside the sign test, because NaN < 0.0 is false. A radius of
    // 0 is accepted.
    if (!std::isfinite(radius) || radius < 0.0) {
        throw std::invalid_argument("radius: must be finite and at least 0, got " + std::to_string(radius));
    }
    if (centres.empty()) throw std::invalid_argument("centres: at least one centre is needed");
    const PreparedRegion region = prepared_region(rings, options.constrained, options.geographic, options.region_source,
                                                  options.sites_in, options.sites_outside);
    const bool constrained = region.plane().constrained();
    const GeographicFrame* frame = region.geographic();
    std::vector<Point> points;
    points.reserve(centres.size());
    // The points keep the order of `centres`, so an index reported by the certificate also names
    // the caller's centre.
    for (const Coordinate& c : centres) points.push_back(frame ? frame->forward({c.x, c.y}) : Point(c.x, c.y));
    Verification verification;
    try {
        const Certificate certificate = CoveringCertifier(region.plane()).certify(points);
        const Point witness = frame ? frame->inverse(certificate.witness) : certificate.witness;
        verification.covering_radius = certificate.radius;
        verification.witness = {witness.x, witness.y};
        if (constrained) {
            // The first `fixed` centres are existing sites and may stand outside. With fixed = 2,
            // outside indexes 0, 2 and 5 are reported as 2 and 5.
            std::copy_if(certificate.outside.begin(), certificate.outside.end(),
                         std::back_inserter(verification.outside),
                         [&options](std::size_t i) { return i >= options.fixed; });
        }
        // The tolerance is relative to the radius, so a radius of 0 gets no slack. Without the
        // constraint `outside` stays empty and the radius alone decides.
        verification.covers =
            certificate.radius <= radius * (1.0 + kVerifyTolerance) && verification.outside.empty();
        if (options.coverage) verification.coverage = coverage_report(region, points, radius, certificate.radius);
    } catch (const CertificateError& error) {
        // The certifier's own error type stops here: callers see the same exception type as for a
        // bad radius.
        throw std::invalid_argument(std::string("region: cannot certify a covering: ") + error.what());
    }
    return verification;
}

// The options this signature doesn't take, such as `fixed` and `coverage`, keep the defaults of
// VerifyOptions.
Verification verify(const RegionRings& rings, const std::vector<Coordinate>& centres, double radius, bool constrained,
                    bool geographic, const std::string& region_source) {
    VerifyOptions options;
    options.constrained = constrained;
    options.geographic = geographic;
    options.region_source = region_source;
    return verify(rings, centres, radius, options);
}

std::string uncovered_geojson(const CoverageReport& coverage) {
    std::vector<RegionPart> pieces;
    for (const RegionRings& piece : coverage.uncovered) pieces.push_back(part_from_rings(piece, ""));
    return pieces_geojson(pieces);
}

// The region serves here just for its frame, which turns longitude and latitude into plane points
// before distances are taken, so it is prepared without the constraint.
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
    // Infinity is what remains when no pair counts, as with a single centre; the check then holds.
    check.least_distance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Pairs of two fixed sites are skipped, and a pair is visited once, as i < j. With fixed =
        // 3, i = 0 starts at j = 3 and i = 4 at j = 5.
        for (std::size_t j = std::max(i + 1, fixed); j < points.size(); ++j) {
            const double d = points[i].distance(points[j]);
            check.least_distance = std::min(check.least_distance, d);
            // The comparison is strict, so a spacing of 0 lets even coincident centres pass.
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
        // Rethrown as a plain runtime_error with the same message, so callers need not know the
        // file reader's exception type.
        throw std::runtime_error(error.what());
    }
}

}  // namespace polycover
