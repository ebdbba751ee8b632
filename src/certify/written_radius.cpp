#include "certify/written_radius.h"

#include <string>

#include "problem/results.h"

namespace polycover {

WrittenRadius::WrittenRadius(const Region& region, Reporter& reporter) : mReporter(reporter) {
    try {
        mCertifier.emplace(region);
    } catch (const CertificateError& error) {
        mReporter.line(std::string("cannot certify radii on this region: ") + error.what());
    }
}

double WrittenRadius::of(const std::vector<Point>& centres, double solver_radius) {
    if (!mCertifier) return rounded_up_as_written(solver_radius);
    try {
        return rounded_up_as_written(mCertifier->certify(as_written(centres)).radius);
    } catch (const CertificateError& error) {
        mReporter.line(std::string("cannot certify a radius: ") + error.what());
        return rounded_up_as_written(solver_radius);
    }
}

}  // namespace polycover
