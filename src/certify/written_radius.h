#pragma once

#include <optional>
#include <vector>

#include "certify/covering_certificate.h"
#include "geometry/coordinate_map.h"
#include "geometry/point.h"
#include "problem/file_frame.h"
#include "problem/region.h"
#include "problem/reporter.h"

namespace polycover {

// The radius to write for a placement: the certified radius of its centres
// as a result file holds them (rounded to its digits), itself rounded up to
// those digits, so that the file read back covers. Where the results are in
// other coordinates than the solver's (`frame`), the certificate is made on
// the frame's own region with the centres as a file holds them. The
// solver's radius, rounded up, stands in only when no certificate can be
// made, which is reported. Not thread-safe: one per search.
class WrittenRadius {
public:
    WrittenRadius(const Region& solver_region, const FileFrame& frame, Reporter& reporter);

    // In the solver's units: the file's radius divided by the map's scale, a
    // power of two, so that the file shows exactly the certified radius.
    double of(const std::vector<Point>& centres, double solver_radius);

    // Under the constraint, the centres with each one that the certificate's
    // test puts outside the region, as a file holds it, moved onto the
    // region's nearest point and just inside it, so that the file passes an
    // independent check of the constraint (the solver's own containment band
    // lets a centre lie slightly outside). The centres themselves otherwise.
    // The frame's fixed sites, which lead the centres, stay as they are.
    std::vector<Point> inside(std::vector<Point> centres);

private:
    Point held(Point centre) const;
    Point moved_inside(Point centre);

    Reporter& reporter_;
    bool constrained_;
    CoordinateMap map_;
    // The fixed sites as the certificate takes them from a file.
    std::vector<Point> fixed_held_;
    std::optional<CoveringCertifier> certifier_;
};

}  // namespace polycover
