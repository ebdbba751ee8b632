#include "problem/random_placement.h"

#include <algorithm>

#include "geos/geos_context.h"
#include "problem/region_geometry.h"

namespace polycover {

namespace {

// Rejections in a row after which the bounding box is given up as a sampling
// domain: a region that fills almost none of its box (a sliver thinner than
// the containment test's band, a border mostly covered by holes) would
// otherwise be sampled for ever.
constexpr int kMaxRejectionsInARow = 10000;

struct Triangle {
    Point a, b, c;
    double area;
};

// The region cut into triangles (a constrained Delaunay triangulation of the
// polygon with its holes); empty when the geometry library cannot make one.
std::vector<Triangle> triangulate(const Region& region) {
    const geos::Context context;
    const geos::Geometry polygon = region_geometry(context, region);
    if (!polygon) return {};
    const geos::Geometry triangles =
        geos::own(context, GEOSConstrainedDelaunayTriangulation_r(context.handle(), polygon.get()));
    if (!triangles) return {};
    std::vector<Triangle> result;
    const int count = GEOSGetNumGeometries_r(context.handle(), triangles.get());
    for (int i = 0; i < count; ++i) {
        const GEOSGeometry* triangle = GEOSGetGeometryN_r(context.handle(), triangles.get(), i);
        const Polygon corners = geos::ring_vertices(context, GEOSGetExteriorRing_r(context.handle(), triangle));
        if (corners.size() != 3) continue;
        const double area = 0.5 * std::abs((corners[1] - corners[0]).det(corners[2] - corners[0]));
        if (area > 0) result.push_back({corners[0], corners[1], corners[2], area});
    }
    return result;
}

// Uniform on the union of the triangles: one picked by area, then a uniform
// point of it.
Point point_of(const std::vector<Triangle>& triangles, double total_area, MinStdRandom& rng) {
    double target = rng.uniform(0.0, total_area);
    std::size_t k = 0;
    while (k + 1 < triangles.size() && target >= triangles[k].area) target -= triangles[k++].area;
    double u = rng.uniform(0.0, 1.0);
    double v = rng.uniform(0.0, 1.0);
    if (u + v > 1) {
        u = 1 - u;
        v = 1 - v;
    }
    const Triangle& t = triangles[k];
    return t.a + u * (t.b - t.a) + v * (t.c - t.a);
}

}  // namespace

std::vector<Point> random_placement(const Region& region, int n, SeedSequence& seeds) {
    MinStdRandom rng(seeds.next());
    const BoundingBox& box = region.box();
    std::vector<Point> points;
    int rejections = 0;
    while (static_cast<int>(points.size()) < n && rejections < kMaxRejectionsInARow) {
        const double x = rng.uniform(box.left, box.right);
        const double y = rng.uniform(box.bottom, box.top);
        const Point candidate(x, y);
        if (region.contains(candidate)) {
            points.push_back(candidate);
            rejections = 0;
        } else {
            ++rejections;
        }
    }
    if (static_cast<int>(points.size()) == n) return points;
    const std::vector<Triangle> triangles = triangulate(region);
    double total_area = 0;
    for (const Triangle& t : triangles) total_area += t.area;
    // Without a triangulation the box's centre is the last resort: the
    // placement still has n centres, and the search judges what they cover.
    const Point centre(0.5 * (box.left + box.right), 0.5 * (box.bottom + box.top));
    while (static_cast<int>(points.size()) < n) {
        points.push_back(triangles.empty() ? centre : point_of(triangles, total_area, rng));
    }
    return points;
}

}  // namespace polycover
