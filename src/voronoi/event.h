#pragma once

#include <cmath>

#include "geometry/point.h"
#include "voronoi/voronoi_diagram.h"

namespace polycover {

struct Arc;

// Heights closer than this count as equal, for sites and events alike.
inline constexpr double kEqualHeight = 1e-10;

// A site event (a site reaches the sweep line) or a circle event (an arc
// shrinks to a point, the future Voronoi vertex).
struct Event {
    enum Type : int { SITE = 0, CIRCLE = 1 };

    explicit Event(VoronoiDiagram::Site* site) : type(SITE), x(site->point.x), y(site->point.y), site(site) {}
    Event(double y, Point point, Arc* arc) : type(CIRCLE), x(point.x), y(y), point(point), arc(arc) {}

    const Type type;
    // Breaks ties between events at (nearly) the same height.
    double x;
    // Sweep-line position at which the event happens.
    double y;
    // Position in the queue's array, kept current by the queue.
    int index = -1;
    VoronoiDiagram::Site* site = nullptr;
    Point point;
    // The arc that disappears; not owning.
    Arc* arc = nullptr;
};

// Events at equal heights (within kEqualHeight) are ordered by x alone, so
// that the sites of one row leave the queue right to left even when rounding
// has moved some of them slightly up or down; the sweep's equal-height rules
// rely on the earlier of two such sites lying to the right.
inline bool operator<(const Event& lhs, const Event& rhs) {
    if (std::fabs(lhs.y - rhs.y) <= kEqualHeight) return lhs.x < rhs.x;
    return lhs.y < rhs.y;
}

}  // namespace polycover
