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
    : mReporter(reporter), mMap(files.map()), mInFileFrame(files.file_region() != nullptr && !is_identity(mMap)) {
    try {
        mCertifier.emplace(mInFileFrame ? *files.file_region() : solver_region);
    } catch (const CertificateError& error) {
        mReporter.line(std::string("cannot certify radii on this region: ") + error.what());
    }
}

double WrittenRadius::of(const std::vector<Point>& centres, double solver_radius) {
    if (mInFileFrame) return in_file_frame(centres, solver_radius);
    if (!mCertifier) return rounded_up_as_written(solver_radius);
    try {
        return rounded_up_as_written(mCertifier->certify(as_written(centres)).radius);
    } catch (const CertificateError& error) {
        mReporter.line(std::string("cannot certify a radius: ") + error.what());
        return rounded_up_as_written(solver_radius);
    }
}

// Longitude/latitude files hold their centres in degrees; the certificate
// then takes them in the projection's plane, unrounded.
double WrittenRadius::in_file_frame(const std::vector<Point>& centres, double solver_radius) {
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
