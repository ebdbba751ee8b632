#include "certify/written_radius.h"

#include <string>

#include "problem/results.h"

namespace polycover {

namespace {

bool is_identity(const CoordinateMap& map) {
    return !map.unproject && map.scale == 1.0 && map.origin.x == 0.0 && map.origin.y == 0.0;
}

}  // namespace

WrittenRadius::WrittenRadius(const Region& solver_region, const ResultFiles& files, Reporter& reporter)
    : mReporter(reporter) {
    // With the file's own region the certificate is made in the file's
    // frame; otherwise the identity map keeps it in the solver's.
    const bool in_file_frame = files.file_region() != nullptr && !is_identity(files.map());
    if (in_file_frame) mMap = files.map();
    try {
        mCertifier.emplace(in_file_frame ? *files.file_region() : solver_region);
    } catch (const CertificateError& error) {
        mReporter.line(std::string("cannot certify radii on this region: ") + error.what());
    }
}

// Longitude/latitude files hold their centres in degrees; the certificate
// then takes them in the projection's plane, unrounded.
double WrittenRadius::of(const std::vector<Point>& centres, double solver_radius) {
    std::vector<Point> held;
    held.reserve(centres.size());
    for (const Point& c : centres) held.push_back(mMap.to_plane(c));
    if (!mMap.unproject) held = as_written(held);
    double radius = mMap.length_to_file(solver_radius);
    if (mCertifier) {
        try {
            radius = mCertifier->certify(held).radius;
        } catch (const CertificateError& error) {
            mReporter.line(std::string("cannot certify a radius: ") + error.what());
        }
    }
    return rounded_up_as_written(radius) / mMap.scale;
}

}  // namespace polycover
