#pragma once

#include <vector>

#include "geometry/point.h"
#include "geometry/polygon_contact.h"
#include "problem/region.h"

namespace polycover {

// An edge a -> b of a region's boundary, directed so that the region lies on
// its left (outer boundaries counter-clockwise, holes clockwise), with the
// vertex before a on the same path: a's corner of the region is the turn
// prev -> a -> b.
struct BoundaryEdge {
    Point prev;
    Point a;
    Point b;
    // Some other edge of the boundary, not one of a's two, comes within the
    // contact tolerance of a: paths touch there, and a's corner alone does
    // not say what the region looks like around it.
    bool pinched = false;
};

// Whether a point that lies on no boundary edge is in the region.
class Containment {
public:
    virtual bool contains(Point p) const = 0;

protected:
    ~Containment() = default;
};

// Twice the signed area of a closed path: positive when counter-clockwise.
double doubled_area(const Polygon& path);

// The area the region's borders enclose less that of their holes.
double region_area(const Region& region);

// Appends the edges of one closed path, directed so that the side on the left
// of each edge is the region's: the path's inside when it is an outer
// boundary, its outside when it is a hole. Returns whether that reverses the
// path: then the k-th edge appended is the path's edge from vertex n - 2 - k
// to n - 1 - k (indices modulo the path's n vertices), run backwards.
bool append_boundary_edges(const Polygon& path, bool hole, std::vector<BoundaryEdge>& edges);

// Appends the edges of a path that is already directed with the region on its
// left, as the polygon clipper returns pieces.
void append_directed_edges(const Polygon& path, std::vector<BoundaryEdge>& edges);

// Sets `pinched` on every edge, comparing each vertex with the edges whose
// boxes come near it.
void mark_pinched_vertices(std::vector<BoundaryEdge>& edges);

// The edge's term of winding_number's sum for the ray from p towards +x:
// nonzero only when p's height lies in the edge's, the lower end counting.
// Inline: containment counts it over a band's edges for every cell vertex.
inline int ray_crossing(const BoundaryEdge& edge, Point p) {
    const Point a = edge.a;
    const Point b = edge.b;
    if (a.y <= p.y) return b.y > p.y && orientation(a, b, p) > 0 ? 1 : 0;
    return b.y <= p.y && orientation(a, b, p) < 0 ? -1 : 0;
}

// Whether edge `other` makes `edge`'s start vertex pinched.
bool pinches(const BoundaryEdge& edge, const BoundaryEdge& other);

}  // namespace polycover
