#pragma once

#include <optional>
#include <vector>

#include "certify/covering_certificate.h"
#include "geometry/point.h"
#include "problem/region.h"
#include "problem/reporter.h"

namespace polycover {

// The radius to write for a placement: the certified radius of its centres
// as a result file holds them (rounded to its digits), itself rounded up to
// those digits, so that the file read back covers. The solver's radius,
// rounded up, stands in only when no certificate can be made, which is
// reported. Not thread-safe: one per search.
class WrittenRadius {
public:
    WrittenRadius(const Region& region, Reporter& reporter);

    double of(const std::vector<Point>& centres, double solver_radius);

private:
    Reporter& mReporter;
    std::optional<CoveringCertifier> mCertifier;
};

}  // namespace polycover
