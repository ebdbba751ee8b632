#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include "geometry/point.h"

namespace polycover {

// A centre and its distance from a point.
struct CentreDistance {
    double distance;
    std::size_t centre;
};

// The centres in a spatial index, so that a point finds its nearest centres
// in logarithmic time: a scan of all centres for each of the several
// vertices per centre would grow with the square of their number. Distances
// are std::hypot's, and the answers are exactly those a scan of every
// centre would give with it, whatever the index's own rounding.
class NearestCentres {
public:
    explicit NearestCentres(const std::vector<Point>& centres);

    // The least distance from p to a centre; infinite without centres.
    double distance(Point p) const;
    // The centres at most `reach` from p, nearest first (equal distances by
    // index).
    std::vector<CentreDistance> within(Point p, double reach) const;
    // The `count` centres the index finds nearest to p (all, if fewer),
    // nearest first by std::hypot.
    std::vector<CentreDistance> nearest(Point p, std::size_t count) const;

private:
    using IndexPoint = boost::geometry::model::point<double, 2, boost::geometry::cs::cartesian>;
    using Entry = std::pair<IndexPoint, std::size_t>;

    const std::vector<Point>& centres_;
    boost::geometry::index::rtree<Entry, boost::geometry::index::rstar<16>> index_;
};

}  // namespace polycover
