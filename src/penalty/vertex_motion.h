#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "clipping/region_edge_grid.h"
#include "geometry/point.h"

namespace polycover {

// How a clipped cell vertex moves when one coordinate of the site whose cell
// is being processed moves: the derivatives of its (u, v).
struct VertexDerivative {
    double du;
    double dv;
};

// A vertex's motion under moves of the site's x and of its y.
struct VertexMotionPair {
    VertexDerivative x;
    VertexDerivative y;
};

// The gradient of a site's coordinates.
struct SiteGradient {
    double x;
    double y;
};

// The vertex-motion gradient of the coverage term, one site at a time. Holds
// the region's edge grid (whose edges fix the vertices where a bisector meets
// the boundary) by reference, and buffers for the neighbours of the site and
// those equidistant from the vertex being processed. Not thread-safe: one per
// penalty.
class VertexMotion {
public:
    explicit VertexMotion(const RegionEdgeGrid& grid) : grid_(grid) {}
    VertexMotion(RegionEdgeGrid&&) = delete;

    // Replaces `equidistant` by the diagram neighbours of `site` (from
    // `site_neighbours`, -1 entries skipped) that are as far from `vertex` as
    // the site is (within 1e-9). Of more than two such neighbours, those
    // whose midpoint with the site lies on the vertex (diametrically opposite
    // sites) are dropped.
    static void equidistant_neighbours(int site, const std::vector<Point>& points, Point vertex,
                                       const std::vector<int>& site_neighbours, std::vector<int>& equidistant);

    // Derivatives of `vertex` of the site's cell with respect to the x and the
    // y of the site, given its equidistant neighbours: with none the vertex is
    // a fixed region corner; with one it is where the moving bisector crosses
    // a fixed boundary edge; with two it is the circumcentre of the three
    // sites. Degenerate cases (more than two neighbours, a neighbour aligned
    // with the site along the axis, no boundary edge through a one-neighbour
    // vertex, parallel lines) hold the vertex fixed: (0, 0).
    VertexMotionPair derivatives(const std::vector<Point>& points, int site, const std::vector<int>& equidistant,
                                 Point vertex) const;

    // End points of the last region edge near p (border edges first, then
    // the holes' edges, all in order) whose supporting line passes through p
    // within the collinearity tolerance: RegionEdgeGrid::edge_through.
    std::optional<DirectedEdge> edge_through(Point p) const { return grid_.edge_through(p); }

    // Derivatives of the coverage term at radius r with respect to the x and
    // the y of `site`, following the motion of the vertices of its cell,
    // including the change of each shared vertex's excess in the neighbouring
    // cells. Only vertices beyond r take part, so only their neighbours are
    // looked for. Subtracts twice their excesses from `radius_slope` on the
    // way: over the sites in order, from 0, that sums the coverage term's
    // derivative in r as coverage_radius_derivative does, to the last bit.
    SiteGradient site_gradient(int site, const std::vector<Point>& points, double r, const std::vector<Point>& cell,
                               const std::vector<int>& site_neighbours, double& radius_slope);

private:
    // A diagram neighbour of the processed site, with its position at hand.
    struct Candidate {
        Point position;
        int site;
    };
    // The site's diagram neighbours, -1 entries (no neighbour) left out.
    static void gather_candidates(const std::vector<Point>& points, const std::vector<int>& site_neighbours,
                                  std::vector<Candidate>& candidates);
    // Replaces `equidistant` by the candidates as far from v as the site, d1
    // away, as equidistant_neighbours.
    static void collect_equidistant(const std::vector<Point>& points, Point site,
                                    const std::vector<Candidate>& candidates, Point v, double d1,
                                    std::vector<int>& equidistant);
    VertexMotionPair crossing(Point p, Point q, Point vertex) const;
    // derivatives, inlined where the vertices are processed.
    VertexMotionPair motion_of(const std::vector<Point>& points, int site, const std::vector<int>& equidistant,
                               Point vertex) const;

    const RegionEdgeGrid& grid_;
    std::vector<Candidate> candidates_;
    std::vector<int> equidistant_;
};

}  // namespace polycover
