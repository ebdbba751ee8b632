#include "circles/incremental_covering_circle.h"

#include <cmath>
#include <cstddef>

#include "circles/disc.h"

namespace polycover {

Circle incremental_covering_circle(const std::vector<Point>& points) {
    if (points.empty()) return {Point(0, 0), 0};
    Disc disc{points[0], 0};
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!outside(disc, points[i])) continue;
        disc = {points[i], 0};
        for (std::size_t j = 0; j < i; ++j) {
            if (!outside(disc, points[j])) continue;
            disc = diameter_disc(points[i], points[j]);
            for (std::size_t k = 0; k < j; ++k) {
                // A collinear point outside the diameter's disc only arises
                // from rounding: it then duplicates an end point.
                if (outside(disc, points[k])) circumscribed_disc(points[i], points[j], points[k], disc);
            }
        }
    }
    return {disc.center, std::sqrt(disc.squared_radius)};
}

}  // namespace polycover
