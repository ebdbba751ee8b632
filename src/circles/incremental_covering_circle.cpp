#include "circles/incremental_covering_circle.h"

#include <cmath>
#include <cstddef>

#include "circles/disc.h"

namespace polycover {

Circle incremental_covering_circle(const std::vector<Point>& points) {
    if (points.empty()) return {Point(0, 0), 0};
    // Pointers rather than indices: each test then pays one step of its loop,
    // not two.
    const Point* const first = points.data();
    const Point* const last = first + points.size();
    Disc disc{*first, 0};
    for (const Point* i = first + 1; i != last; ++i) {
        if (!outside(disc, *i)) continue;
        disc = {*i, 0};
        for (const Point* j = first; j != i; ++j) {
            if (!outside(disc, *j)) continue;
            disc = diameter_disc(*i, *j);
            for (const Point* k = first; k != j; ++k) {
                // A collinear point outside the diameter's disc only arises
                // from rounding: it then duplicates an end point.
                if (outside(disc, *k)) circumscribed_disc(*i, *j, *k, disc);
            }
        }
    }
    return {disc.center, std::sqrt(disc.squared_radius)};
}

}  // namespace polycover
