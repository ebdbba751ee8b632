#pragma once

#include <vector>

#include "geometry/point.h"

namespace polycover {

// Cuts polygons (Voronoi cells, or the squares around centres) down to the
// region: inside the outer border and outside every hole. Every result has
// exactly one entry per subject, in subject order; an entry is empty when its
// subject misses the region. Built for one call and discarded.
class Clip {
public:
    Clip(std::vector<Polygon> subject, Polygon border, std::vector<Polygon> holes);
    // For clip_acc: borders[i] is the precomputed piece of the region that
    // subject i may meet. The holes are kept but not used.
    Clip(std::vector<Polygon> subject, std::vector<std::vector<Polygon>> borders, std::vector<Polygon> holes);

    // Each subject against the whole region, flattened into one point list:
    // the vertices of all pieces and of enclosed holes follow one another, so
    // an entry is a point set, not a simple polygon.
    std::vector<std::vector<Point>> clip() const;
    // As clip(), but keeping each subject's separate boundary paths.
    std::vector<std::vector<Polygon>> clip_border() const;
    // Each subject against its own piece of the region only (intersection, no
    // hole difference), flattened like clip().
    std::vector<std::vector<Point>> clip_acc() const;

private:
    std::vector<Polygon> mSubject;
    std::vector<std::vector<Polygon>> mBorders;
    Polygon mBorder;
    std::vector<Polygon> mHoles;
};

}  // namespace polycover
